/*
 * Confirms a registration by walking the subkeys of CLSID until the InprocServer32 value of one
 * resolves to the module's own file, compared by device and inode so that links and other
 * spellings match.
 */
#include "registration.h"

#include <kest/modules.h>
#include <sys/stat.h>

#include <string>

namespace kest::regsvr {
namespace {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

bool RegistryNamesModule(HMODULE module) {
  char self[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(module, self, sizeof self);
  // A result that fills the buffer means a truncated path, which could not be compared reliably.
  if (n == 0 || n >= sizeof self) return false;
  HKEY clsid;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &clsid) != ERROR_SUCCESS) return false;
  bool found = false;
  char name[256];
  for (DWORD i = 0; !found; ++i) {
    DWORD cch = sizeof name;
    LONG rc = RegEnumKeyExA(clsid, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) continue;
    char path[MAX_PATH * 4];
    LONG cb = sizeof path;
    std::string sub = std::string(name) + "\\InprocServer32";
    // A class without an InprocServer32 value is passed over and the walk goes on.
    if (RegQueryValueA(clsid, sub.c_str(), path, &cb) != ERROR_SUCCESS) continue;
    path[sizeof path - 1] = 0;
    // The registered name may use the ".dll" spelling the loader maps.
    found = SameFile(ResolveModulePath(path), self);
  }
  RegCloseKey(clsid);
  return found;
}

}  // namespace kest::regsvr
