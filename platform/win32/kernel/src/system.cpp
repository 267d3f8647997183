// Version and machine information.
#include <winbase.h>

#include <kest/sysinfo.h>

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kest {
namespace {
// Answers the Win32 version and machine-name queries. Both version calls read one shared platform
// id through Current, so SetPlatformId switches the version numbers and the platform fields
// together for later calls. The computer and user names come from the host system instead, and
// share CopyName, which applies each call's own way of counting the terminator.
std::atomic<int> g_platformId{VER_PLATFORM_WIN32_NT};
}
void SetPlatformId(int id) { g_platformId = id; }
int PlatformId() { return g_platformId; }
}  // namespace kest

namespace {
// NT family 5.1; the older family reports 4.10.
struct Version {
  DWORD major, minor, build;
};
Version Current() {
  if (kest::PlatformId() == VER_PLATFORM_WIN32_NT) return {5, 1, 2600};
  return {4, 10, 2222};
}
}  // namespace

DWORD WINAPI GetVersion() {
  Version v = Current();
  DWORD r = v.major | (v.minor << 8);
  // The low byte is the major version and the next one the minor. NT gives 0x0A280105, with build
  // 2600 in the high word and the mask keeping the top bit clear; the other family gives
  // 0x80000A04, where the set top bit marks it and no build is reported.
  if (kest::PlatformId() == VER_PLATFORM_WIN32_NT) r |= (v.build & 0x7FFF) << 16;
  else r |= 0x80000000u;
  return r;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Version v = Current();
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = static_cast<DWORD>(kest::PlatformId());
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  // The caller's size field is the only proof that the larger structure is there, so the extra
  // fields are written only when it matches.
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXA)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXA>(info);
    ex->wServicePackMajor = ex->wServicePackMinor = ex->wSuiteMask = 0;
    ex->wProductType = 1;  // workstation
    ex->wReserved = 0;
  }
  return TRUE;
}

namespace {
// Copies a name; nSize counts the buffer, answered with the length on success and
// with the size needed (with the terminator) when it does not fit.
BOOL CopyName(const std::string& s, LPSTR buf, LPDWORD n, bool countTerminator) {
  if (!n) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A four-letter name needs *n to be at least 5. A null buffer takes the same path, which lets a
  // caller ask for the size first.
  if (!buf || *n <= s.size()) {
    *n = static_cast<DWORD>(s.size() + 1);
    SetLastError(countTerminator ? ERROR_INSUFFICIENT_BUFFER : ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(buf, s.c_str(), s.size() + 1);
  *n = static_cast<DWORD>(s.size() + (countTerminator ? 1 : 0));
  return TRUE;
}
}  // namespace

BOOL WINAPI GetComputerNameA(LPSTR buf, LPDWORD n) {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "localhost");
  std::string s = host;
  size_t dot = s.find('.');
  if (dot != std::string::npos) s.resize(dot);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);  // NetBIOS names are upper case
  return CopyName(s, buf, n, false);
}

BOOL WINAPI GetUserNameA(LPSTR buf, LPDWORD n) {
  std::string s;
  if (passwd* pw = getpwuid(getuid())) s = pw->pw_name;
  if (s.empty()) {
    const char* u = std::getenv("USER");
    s = u ? u : "user";
  }
  return CopyName(s, buf, n, true);
}
