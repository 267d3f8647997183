/*
 * Turns registry values into ServerEntry objects and back, and reads and writes one language
 * number. The class keeps no state: Load and Delete open the section key and close it again within
 * the call, so a later Load sees what was written in between. Reading and deleting use the Windows
 * registry functions directly, while writing goes through YRegistry. If the section key cannot be
 * opened, Load gives an empty list and Delete gives FALSE.
 */
#include "YServerRegistry.h"

#include <YRegistry.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr const char* kApp = "Database";
constexpr const char* kSection = "Server";
constexpr const char* kShellApp = "KEST-Atrium";
constexpr DWORD kNameChars = 255;
constexpr DWORD kDataBytes = 255;

// Data of a REG_SZ value up to its terminator (a value may be stored without one).
CString Text(const std::string& data, DWORD bytes) {
  size_t n = std::min<size_t>(bytes, data.size());
  const char* p = data.data();
  // For the two stored bytes of "x" and its terminator, z points at index 1 and n becomes 1;
  // without a zero byte all n bytes are kept.
  const void* z = std::memchr(p, 0, n);
  if (z) n = static_cast<size_t>(static_cast<const char*>(z) - p);
  return CString(p, static_cast<int>(n));
}
}  // namespace

std::vector<ServerEntry> YServerRegistry::Load() {
  std::vector<ServerEntry> out;
  HKEY app = YRegistry::GetAppRegistryKey(kApp);
  HKEY key = NULL;
  if (!app || RegOpenKeyEx(app, kSection, 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
  for (DWORD index = 0;; ++index) {
    std::string name(kNameChars, '\0'), data(kDataBytes, '\0');
    // RegEnumValue overwrites both counts with the lengths it found, so they start at full
    // capacity again for each index.
    DWORD cchName = kNameChars, cbData = kDataBytes, type = 0;
    LONG rc = RegEnumValue(key, index, name.data(), &cchName, NULL, &type,
                           reinterpret_cast<LPBYTE>(data.data()), &cbData);
    if (rc == ERROR_MORE_DATA) {
      DWORD maxName = 0, maxData = 0;
      if (RegQueryInfoKey(key, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &maxName, &maxData, NULL, NULL) ==
          ERROR_SUCCESS) {
        // maxName does not count the terminator: a longest name of 300 characters needs 301.
        name.assign(std::max(maxName + 1, kNameChars), '\0');
        data.assign(std::max(maxData, kDataBytes), '\0');
        cchName = static_cast<DWORD>(name.size());
        cbData = static_cast<DWORD>(data.size());
        rc = RegEnumValue(key, index, name.data(), &cchName, NULL, &type, reinterpret_cast<LPBYTE>(data.data()),
                          &cbData);
      }
      // Also reached when RegQueryInfoKey failed, since rc is then still ERROR_MORE_DATA.
      if (rc != ERROR_SUCCESS) continue;  // still unreadable: skipped, the rest still load
    }
    if (rc != ERROR_SUCCESS) break;  // after the last value, or the key is gone
    if (type != REG_SZ) continue;
    name.resize(cchName);
    out.emplace_back(CString(name.c_str()), Text(data, cbData));
  }
  RegCloseKey(key);
  return out;
}

BOOL YServerRegistry::Write(const ServerEntry& entry) {
  return YRegistry::WriteProfileString(kApp, kSection, entry.Name, entry.Text);
}

BOOL YServerRegistry::Delete(const CString& name) {
  HKEY app = YRegistry::GetAppRegistryKey(kApp);
  HKEY key = NULL;
  if (!app || RegOpenKeyEx(app, kSection, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return FALSE;
  // A name without a value makes this fail, so the caller gets FALSE.
  LONG rc = RegDeleteValue(key, name);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

DWORD YServerRegistry::ReadLanguageID() {
  return YRegistry::GetProfileDWord(kShellApp, "International", "LanguageID", 1033);
}

BOOL YServerRegistry::WriteLanguageID(DWORD lcid) {
  return YRegistry::WriteProfileDWord(kShellApp, "International", "LanguageID", lcid);
}
