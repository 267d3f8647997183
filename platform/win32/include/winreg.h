// The registry: one hierarchical store per tree (user, machine), key and value
// names that ignore case but keep the case they were written with.
#pragma once

#include "wintypes.h"
#include "winerror.h"
#include "winbase.h"

// Gives callers a narrow-string registry API in which handles lead from one call to the next. A
// caller starts from a predefined root, opens or creates a subkey, receives an HKEY through the
// output pointer, uses it for value and enumeration calls, and hands it back with RegCloseKey.
// Roots and opened keys share the type HKEY, so either can be the parent of the next call. Results
// come back as an error code in the LONG return value, where 0 is success, not through
// GetLastError. The inline functions without the A suffix pass their arguments on unchanged.
typedef DWORD REGSAM;
typedef LONG LSTATUS;

// The roots are fixed numbers dressed as handles, not pointers. ULONG_PTR is unsigned, so
// 0x80000000u widens to 0x0000000080000000 on LP64 with no sign extension, and a comparison with a
// root must widen the same way.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
// Same number as REG_DWORD, so a switch over value types cannot have a case for both.
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_RESERVED 0x00000000
// Zero cannot be found with a bit test; a key is non-volatile when REG_OPTION_VOLATILE is absent.
#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001

// RegCreateKeyExA reports one of these two through lpdwDisposition. RegCreateKeyA has no such
// parameter, so its caller cannot tell a new key from an existing one.
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#define DELETE 0x00010000
#define READ_CONTROL 0x00020000
#define WRITE_DAC 0x00040000
#define WRITE_OWNER 0x00080000
#define SYNCHRONIZE 0x00100000
// Read, write and execute share this one standard right, so the KEY_ masks below differ in their
// low bits.
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
// The five standard rights together: 0x10000 + 0x20000 + 0x40000 + 0x80000 + 0x100000.
#define STANDARD_RIGHTS_ALL 0x001F0000

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
// Works out to 0x20000 | 0x1 | 0x8 | 0x10 = 0x20019.
#define KEY_READ ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & ~SYNCHRONIZE)
// Works out to 0x20006. It holds no query right, so a handle that both reads and writes values
// needs KEY_READ | KEY_WRITE.
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & ~SYNCHRONIZE)
#define KEY_EXECUTE (KEY_READ & ~SYNCHRONIZE)
// 0x1F0000 | 0x3F is 0x1F003F; here clearing SYNCHRONIZE does matter and leaves 0xF003F. The two
// WOW64 bits are not part of it.
#define KEY_ALL_ACCESS                                                                                   \
  ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | \
    KEY_NOTIFY | KEY_CREATE_LINK) &                                                                      \
   ~SYNCHRONIZE)

LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LONG WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                            REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                            LPDWORD lpdwDisposition);
LONG WINAPI RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LONG WINAPI RegCloseKey(HKEY hKey);
LONG WINAPI RegFlushKey(HKEY hKey);
// lpcbData works both ways: the buffer size in bytes on entry, the size of the data on return. A
// null lpData asks for the size alone.
LONG WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                             LPDWORD lpcbData);
LONG WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                           DWORD cbData);
// The second argument names a subkey, not a value, and the byte count is a signed PLONG, so this
// call and RegQueryValueExA cannot be swapped without changing the caller's variables.
LONG WINAPI RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData);
LONG WINAPI RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);
// Callers count dwIndex up from 0 until ERROR_NO_MORE_ITEMS. lpcchName must be reset to the buffer
// size before each call, because the call overwrites it with the name's length.
LONG WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                          LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
LONG WINAPI RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
LONG WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                          LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
LONG WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                             LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                             LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                             PFILETIME lpftLastWriteTime);

// These short names are inline functions rather than macros, so a class may have a member called
// RegOpenKeyEx without the preprocessor renaming it.
inline LONG RegOpenKeyEx(HKEY k, LPCSTR sub, DWORD opt, REGSAM sam, PHKEY out) {
  return RegOpenKeyExA(k, sub, opt, sam, out);
}
inline LONG RegOpenKey(HKEY k, LPCSTR sub, PHKEY out) { return RegOpenKeyA(k, sub, out); }
inline LONG RegCreateKeyEx(HKEY k, LPCSTR sub, DWORD res, LPSTR cls, DWORD opt, REGSAM sam,
                           LPSECURITY_ATTRIBUTES sa, PHKEY out, LPDWORD disp) {
  return RegCreateKeyExA(k, sub, res, cls, opt, sam, sa, out, disp);
}
inline LONG RegCreateKey(HKEY k, LPCSTR sub, PHKEY out) { return RegCreateKeyA(k, sub, out); }
inline LONG RegQueryValueEx(HKEY k, LPCSTR name, LPDWORD res, LPDWORD type, LPBYTE data, LPDWORD cb) {
  return RegQueryValueExA(k, name, res, type, data, cb);
}
inline LONG RegSetValueEx(HKEY k, LPCSTR name, DWORD res, DWORD type, const BYTE* data, DWORD cb) {
  return RegSetValueExA(k, name, res, type, data, cb);
}
inline LONG RegQueryValue(HKEY k, LPCSTR sub, LPSTR data, PLONG cb) { return RegQueryValueA(k, sub, data, cb); }
inline LONG RegSetValue(HKEY k, LPCSTR sub, DWORD type, LPCSTR data, DWORD cb) {
  return RegSetValueA(k, sub, type, data, cb);
}
inline LONG RegEnumKeyEx(HKEY k, DWORD i, LPSTR name, LPDWORD cch, LPDWORD res, LPSTR cls, LPDWORD cchCls,
                         PFILETIME t) {
  return RegEnumKeyExA(k, i, name, cch, res, cls, cchCls, t);
}
inline LONG RegEnumKey(HKEY k, DWORD i, LPSTR name, DWORD cch) { return RegEnumKeyA(k, i, name, cch); }
inline LONG RegEnumValue(HKEY k, DWORD i, LPSTR name, LPDWORD cch, LPDWORD res, LPDWORD type, LPBYTE data,
                         LPDWORD cb) {
  return RegEnumValueA(k, i, name, cch, res, type, data, cb);
}
inline LONG RegDeleteValue(HKEY k, LPCSTR name) { return RegDeleteValueA(k, name); }
inline LONG RegDeleteKey(HKEY k, LPCSTR sub) { return RegDeleteKeyA(k, sub); }
inline LONG RegQueryInfoKey(HKEY k, LPSTR cls, LPDWORD cchCls, LPDWORD res, LPDWORD subKeys, LPDWORD maxSub,
                            LPDWORD maxCls, LPDWORD values, LPDWORD maxName, LPDWORD maxValue, LPDWORD sd,
                            PFILETIME t) {
  return RegQueryInfoKeyA(k, cls, cchCls, res, subKeys, maxSub, maxCls, values, maxName, maxValue, sd, t);
}
