// A server's own registration, once as the build's registry allows it and
// once with the machine tree's file replaced by something that cannot be
// written (a directory: a read-only file would not stop a privileged run).
#pragma once

#include <kest/testenv.h>
#include <objbase.h>
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kest::testing {

struct RegistrationResults {
  bool loaded = false;
  HRESULT writable = E_FAIL;    // DllRegisterServer with the registry as it is
  HRESULT unwritable = E_FAIL;  // and with the machine tree unwritable
};

inline RegistrationResults RegisterServerTwice(const char* moduleFile) {
  RegistrationResults r;
  HMODULE h = LoadLibraryA((ProgramDir() + "/" + moduleFile).c_str());
  auto reg = h ? reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void*>(GetProcAddress(h, "DllRegisterServer")))
               : nullptr;
  const char* dir = std::getenv("KEST_REGISTRY_DIR");
  if (!reg || !dir) {
    if (h) FreeLibrary(h);
    return r;
  }
  r.loaded = true;
  r.writable = reg();
  const std::string file = std::string(dir) + "/machine.reg";
  const std::string aside = file + ".aside";
  if (std::rename(file.c_str(), aside.c_str()) == 0 && mkdir(file.c_str(), 0555) == 0) {
    r.unwritable = reg();
    rmdir(file.c_str());
    std::rename(aside.c_str(), file.c_str());
  }
  FreeLibrary(h);
  return r;
}

}  // namespace kest::testing
