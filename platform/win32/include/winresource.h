// Resources of a module: finding, loading and the string tables.
#pragma once

#include "wintypes.h"

// Resource types (the Win32 numbers).
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_DLGINIT MAKEINTRESOURCE(240)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE hModule, LPCSTR lpType, LPSTR lpName, LONG_PTR lParam);

// Names and types are MAKEINTRESOURCE ordinals, "#123" texts or names (case is
// ignored). A NULL module means the program. The language-free form prefers a
// neutral resource, then US English, then the first one.
HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
// An exact language, else one with the same primary language; LANG_NEUTRAL
// behaves as FindResourceA.
HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
// The data stays valid while the module is loaded; nothing needs freeing.
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL WINAPI FreeResource(HGLOBAL hResData);
BOOL WINAPI EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam);

// Copies string uID (UTF-8) into the buffer: at most cchBufferMax - 1 bytes,
// never a partial character, then a terminator. Returns the bytes copied; 0
// when the string is missing or empty (the buffer then holds ""), or when
// cchBufferMax is 0.
int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

inline HRSRC FindResource(HMODULE m, LPCSTR name, LPCSTR type) { return FindResourceA(m, name, type); }
inline HRSRC FindResourceEx(HMODULE m, LPCSTR type, LPCSTR name, WORD lang) {
  return FindResourceExA(m, type, name, lang);
}
inline BOOL EnumResourceNames(HMODULE m, LPCSTR type, ENUMRESNAMEPROCA f, LONG_PTR p) {
  return EnumResourceNamesA(m, type, f, p);
}
inline int LoadString(HINSTANCE h, UINT id, LPSTR buf, int cch) { return LoadStringA(h, id, buf, cch); }
