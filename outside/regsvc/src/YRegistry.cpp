/*
 * Reads and writes typed values under one per-user registry tree and loads a language-dependent
 * resource DLL from a module's directory. Reads open the section read-only for the length of one
 * call and fall back to the caller's default on failure. Writes go through the cached application
 * key, create what is missing and close the section key again. Both directions share one helper
 * that checks the registry type, so a value stored under another type reads as missing. A mutex
 * guards the cache of application keys, the only state kept between calls.
 */
#include "YRegistry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

const char kAppName[] = "KEST-Atrium";
// Ends in a separator because the application name is appended to it directly.
const char kRootPath[] = "Software\\Brennic\\";

// The application keys handed out, one per application, by lower-case name.
std::mutex g_lock;
std::map<std::string, HKEY> g_appKeys;

// Folds ASCII letters only. Registry key names ignore case, so "KEST-Atrium" and "kest-atrium"
// must find the same cached handle.
std::string Folded(LPCTSTR s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Asks for the value count merely to see whether the handle still answers; any error counts as
// closed.
bool IsOpen(HKEY key) {
  DWORD values = 0;
  return RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &values, NULL, NULL, NULL, NULL) ==
         ERROR_SUCCESS;
}

// Opens a section for reading only, so reading a missing value creates nothing.
HKEY OpenSectionForReading(LPCTSTR application, LPCTSTR section) {
  if (!application || !*application || !section) return NULL;
  std::string path = std::string(kRootPath) + application;
  // An empty section reads the values of the application key itself.
  if (*section) path += std::string("\\") + section;
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return NULL;
  return key;
}

// Reads one value of a section; false when it is missing or of another type.
bool ReadValue(LPCTSTR application, LPCTSTR section, LPCTSTR entry, DWORD wantedType, std::string& data) {
  if (!entry) return false;
  HKEY key = OpenSectionForReading(application, section);
  if (!key) return false;
  bool ok = false;
  // Values can change size between the size query and the read: ask again then.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0, size = 0;
    // The type must match exactly: a REG_EXPAND_SZ value is not accepted where REG_SZ is wanted.
    if (RegQueryValueExA(key, entry, NULL, &type, NULL, &size) != ERROR_SUCCESS || type != wantedType) break;
    data.assign(size, '\0');
    LONG rc = RegQueryValueExA(key, entry, NULL, &type, size ? reinterpret_cast<BYTE*>(data.data()) : NULL,
                               &size);
    // The value grew after the size query. After four such attempts the loop ends with ok still
    // false, so the caller sees a missing value.
    if (rc == ERROR_MORE_DATA) continue;
    if (rc != ERROR_SUCCESS || type != wantedType) break;
    // The value may have shrunk since the size query; this drops the unused tail.
    data.resize(size);
    ok = true;
    break;
  }
  RegCloseKey(key);
  return ok;
}

BOOL WriteValue(LPCTSTR application, LPCTSTR section, LPCTSTR entry, DWORD type, const BYTE* data, DWORD size) {
  if (!entry) return FALSE;
  HKEY key = YRegistry::GetSectionKey(application, section);
  if (!key) return FALSE;
  const LONG rc = RegSetValueExA(key, entry, 0, type, data, size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

bool ReadDWord(LPCTSTR application, LPCTSTR section, LPCTSTR entry, DWORD& value) {
  std::string data;
  // A REG_DWORD whose data is not exactly four bytes counts as missing, and value is left
  // untouched.
  if (!ReadValue(application, section, entry, REG_DWORD, data) || data.size() != sizeof(DWORD)) return false;
  std::memcpy(&value, data.data(), sizeof value);
  return true;
}

// The path of a module's file, however long it is.
std::string ModuleFile(HINSTANCE module) {
  std::vector<char> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(module, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::string();
    // A full buffer may mean a truncated path, so only a shorter result is accepted. With 260
    // bytes, a path of 258 characters is returned, while 259 leads to another try with 520.
    if (n < buf.size() - 1) return std::string(buf.data(), n);
    if (buf.size() > (1u << 20)) return std::string();
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

void YRegistry::GetAppName(CString& name) { name = kAppName; }

CString YRegistry::GetProfileString(LPCTSTR application, LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
  std::string data;
  if (!ReadValue(application, section, entry, REG_SZ, data)) return CString(defaultValue ? defaultValue : "");
  // The stored size counts the terminator; a value written without one is taken whole.
  const size_t end = data.find('\0');
  // Cuts at the first terminator, so the four stored bytes of "abc" give three characters.
  if (end != std::string::npos) data.resize(end);
  return CString(data.c_str(), static_cast<int>(data.size()));
}

UINT YRegistry::GetProfileInt(LPCTSTR application, LPCTSTR section, LPCTSTR entry, int defaultValue) {
  DWORD value = 0;
  // A negative number comes back as its unsigned bit pattern: -1 is 4294967295 until the caller
  // casts it to int.
  if (!ReadDWord(application, section, entry, value)) return static_cast<UINT>(defaultValue);
  return static_cast<UINT>(value);
}

DWORD YRegistry::GetProfileDWord(LPCTSTR application, LPCTSTR section, LPCTSTR entry, DWORD defaultValue) {
  DWORD value = 0;
  if (!ReadDWord(application, section, entry, value)) return defaultValue;
  return value;
}

BOOL YRegistry::WriteProfileString(LPCTSTR application, LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
  // Null is refused and leaves a stored value as it is; it does not delete the entry.
  if (!value) return FALSE;
  return WriteValue(application, section, entry, REG_SZ, reinterpret_cast<const BYTE*>(value),
                    static_cast<DWORD>(std::strlen(value) + 1));
}

BOOL YRegistry::WriteProfileInt(LPCTSTR application, LPCTSTR section, LPCTSTR entry, int value) {
  return WriteProfileDWord(application, section, entry, static_cast<DWORD>(value));
}

BOOL YRegistry::WriteProfileDWord(LPCTSTR application, LPCTSTR section, LPCTSTR entry, DWORD value) {
  return WriteValue(application, section, entry, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

BOOL YRegistry::GetProfileBinary(LPCTSTR application, LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) {
  if (!data || !bytes) return FALSE;
  *data = NULL;
  *bytes = 0;
  std::string stored;
  if (!ReadValue(application, section, entry, REG_BINARY, stored)) return FALSE;
  // An empty value still succeeds: the block is non-null with size 0, and the caller must free it
  // too.
  BYTE* block = static_cast<BYTE*>(::operator new(stored.size()));
  if (!stored.empty()) std::memcpy(block, stored.data(), stored.size());
  *data = block;
  *bytes = static_cast<UINT>(stored.size());
  return TRUE;
}

BOOL YRegistry::WriteProfileBinary(LPCTSTR application, LPCTSTR section, LPCTSTR entry, const BYTE* data,
                                   UINT bytes) {
  if (!data && bytes) return FALSE;
  return WriteValue(application, section, entry, REG_BINARY, data, bytes);
}

HKEY YRegistry::GetAppRegistryKey(LPCTSTR application) {
  if (!application || !*application) return NULL;
  std::lock_guard<std::mutex> hold(g_lock);
  const std::string name = Folded(application);
  auto it = g_appKeys.find(name);
  // A caller may still have closed it; then it is opened anew.
  if (it != g_appKeys.end() && IsOpen(it->second)) return it->second;
  const std::string path = std::string(kRootPath) + application;
  HKEY key = NULL;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
                      &key, NULL) != ERROR_SUCCESS) {
    return NULL;
  }
  // Stored only after success, so a failed call is tried afresh next time. This also replaces a
  // handle found closed.
  g_appKeys[name] = key;
  return key;
}

HKEY YRegistry::GetSectionKey(LPCTSTR application, LPCTSTR section) {
  if (!section) return NULL;
  // The lock is already released when this returns, so the section is created outside it.
  HKEY app = GetAppRegistryKey(application);
  if (!app) return NULL;
  HKEY key = NULL;
  if (RegCreateKeyExA(app, section, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL, &key, NULL) !=
      ERROR_SUCCESS) {
    return NULL;
  }
  return key;
}

HINSTANCE YRegistry::LoadResourceDll(LPCTSTR baseName, HINSTANCE module) {
  if (!baseName) return NULL;
  std::string dir = ModuleFile(module);
  if (dir.empty()) return NULL;
  dir.erase(dir.find_last_of("/\\") + 1);  // keeps the separator; npos + 1 empties it
  const CString language = GetProfileString(kAppName, "International", "InitialLanguage", "xx");
  const std::string file = dir + baseName + static_cast<LPCTSTR>(language) + ".DLL";
  // Loaded as data, the DLL runs no code and serves for resource lookups only.
  return LoadLibraryExA(file.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
}
