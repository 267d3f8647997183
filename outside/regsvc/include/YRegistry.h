// The registry service: every deliverable reads and writes its settings here and
// loads its language resource file through it.
//
// A value is addressed by application, section and entry. Each application is a
// tree HKEY_CURRENT_USER\Software\Brennic\<application>: "KEST-Atrium" is the
// shell's own profile (the framework's profile functions use the same tree),
// "Database" holds the server list.
#pragma once

#include <afx.h>
#include <windows.h>

class YRegistry {
 public:
  YRegistry() = delete;

  // The shell's profile name, "KEST-Atrium".
  static void GetAppName(CString& name);

  // The stored value; the default when the value is missing or of another type.
  static CString GetProfileString(LPCTSTR application, LPCTSTR section, LPCTSTR entry,
                                  LPCTSTR defaultValue = NULL);
  static UINT GetProfileInt(LPCTSTR application, LPCTSTR section, LPCTSTR entry, int defaultValue);
  static DWORD GetProfileDWord(LPCTSTR application, LPCTSTR section, LPCTSTR entry, DWORD defaultValue);

  // TRUE when the value was written. Strings are REG_SZ, numbers REG_DWORD.
  static BOOL WriteProfileString(LPCTSTR application, LPCTSTR section, LPCTSTR entry, LPCTSTR value);
  static BOOL WriteProfileInt(LPCTSTR application, LPCTSTR section, LPCTSTR entry, int value);
  static BOOL WriteProfileDWord(LPCTSTR application, LPCTSTR section, LPCTSTR entry, DWORD value);

  // TRUE with a block from the global operator new (the caller frees it with the
  // global operator delete) and its size; FALSE, with *data null and *bytes 0,
  // when the value is missing or not binary.
  static BOOL GetProfileBinary(LPCTSTR application, LPCTSTR section, LPCTSTR entry, BYTE** data,
                               UINT* bytes);
  static BOOL WriteProfileBinary(LPCTSTR application, LPCTSTR section, LPCTSTR entry, const BYTE* data,
                                 UINT bytes);

  // The open key of the application's tree, created when missing. The service
  // keeps it open and hands out the same key every time: callers do not close it.
  static HKEY GetAppRegistryKey(LPCTSTR application);
  // A newly opened key of one section, created when missing; the caller closes it.
  static HKEY GetSectionKey(LPCTSTR application, LPCTSTR section);

  // The resource file of the user-interface language: the directory of `module`,
  // the base name, the language code of "International"\"InitialLanguage" of the
  // shell's profile (default "xx") and ".DLL", loaded as data. Null when there is
  // none. The caller frees it with FreeLibrary.
  static HINSTANCE LoadResourceDll(LPCTSTR baseName, HINSTANCE module);
};
