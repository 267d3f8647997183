// regsvr [/s] [/u] <module>: registers (or unregisters) a COM server library by
// calling its DllRegisterServer (or DllUnregisterServer).
#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "registration.h"

namespace {

// FARPROC is a placeholder type; the cast through void(*)() says so.
template <typename F>
F ProcAs(FARPROC proc) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc));
}

enum Exit { kOk = 0, kUsage = 1, kLoad = 2, kEntry = 3, kCall = 4, kNothing = 5 };

bool IsOption(const char* arg, char letter) {
  return (arg[0] == '/' || arg[0] == '-') && (arg[1] == letter || arg[1] == letter - 'a' + 'A') && arg[2] == 0;
}

void Usage() { std::fprintf(stderr, "usage: regsvr [/s] [/u] <module>\n"); }

}  // namespace

int main(int argc, char** argv) {
  bool silent = false, unregister = false;
  const char* module = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (IsOption(argv[i], 's')) {
      silent = true;
    } else if (IsOption(argv[i], 'u')) {
      unregister = true;
    } else if (!module && argv[i][0] != '-' && (argv[i][0] != '/' || argv[i][1] == 0 || argv[i][2] != 0)) {
      module = argv[i];  // a path may begin with "/"; only two-character words are options
    } else {
      Usage();
      return kUsage;
    }
  }
  if (!module) {
    Usage();
    return kUsage;
  }

  CoInitialize(nullptr);
  int rc = kOk;
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  HMODULE h = LoadLibraryA(module);
  if (!h) {
    std::fprintf(stderr, "regsvr: cannot load %s (error %u)\n", module, static_cast<unsigned>(GetLastError()));
    rc = kLoad;
  } else {
    typedef HRESULT(STDAPICALLTYPE * EntryProc)();
    auto proc = ProcAs<EntryProc>(GetProcAddress(h, entry));
    if (!proc) {
      std::fprintf(stderr, "regsvr: %s has no %s\n", module, entry);
      rc = kEntry;
    } else {
      HRESULT hr = proc();
      if (FAILED(hr)) {
        std::fprintf(stderr, "regsvr: %s in %s failed (0x%08X)\n", entry, module, static_cast<unsigned>(hr));
        rc = kCall;
      } else if (!unregister && !kest::regsvr::RegistryNamesModule(h)) {
        // A server may answer success although its writes failed; the registry tells.
        std::fprintf(stderr, "regsvr: %s in %s answered 0x%08X but registered no class for the module\n", entry,
                     module, static_cast<unsigned>(hr));
        rc = kNothing;
      } else if (!silent) {
        std::printf("regsvr: %s in %s succeeded\n", entry, module);
      }
    }
    FreeLibrary(h);
  }
  CoUninitialize();
  return rc;
}
