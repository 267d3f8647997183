// Kernel part of the Win32 API: modules, files, find, time, locks, strings,
// global memory, system information and profile (.ini) files.
#pragma once

#include "wintypes.h"
#include "winerror.h"

#ifndef ERROR_ENVVAR_NOT_FOUND
// This guard and the five after it define a code only when winerror.h has not, so a definition
// there wins and the two headers cannot clash.
#define ERROR_ENVVAR_NOT_FOUND 203L
#endif
#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif
#ifndef ERROR_NOT_OWNER
#define ERROR_NOT_OWNER 288L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif

// Passed by pointer to CreateFileA, CreateDirectoryA and CreateMutexA. In Win32 nLength holds the
// size of the structure.
typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Offset and OffsetHigh are the low and high halves of one 64-bit file position: 0x100000010 is
// stored as OffsetHigh 1 and Offset 0x10.
typedef struct _OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

// --- modules -------------------------------------------------------------------
#define DLL_PROCESS_DETACH 0
// The numbers do not follow the life of a module: process detach is 0 and attach is 1, so a zero
// reason means unloading.
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Separate bits for the dwFlags argument of LoadLibraryExA, so they can be ORed: 0x02 | 0x20 gives
// 0x22.
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// The names without the A suffix are inline functions, not macros as in the Windows SDK. The
// preprocessor therefore leaves a class method of the same name alone. They forward to the A
// version whatever the UNICODE setting, so callers pass byte strings.
inline HMODULE LoadLibrary(LPCSTR name) { return LoadLibraryA(name); }
inline HMODULE LoadLibraryEx(LPCSTR name, HANDLE file, DWORD flags) { return LoadLibraryExA(name, file, flags); }
inline HMODULE GetModuleHandle(LPCSTR name) { return GetModuleHandleA(name); }
inline DWORD GetModuleFileName(HMODULE m, LPSTR buf, DWORD n) { return GetModuleFileNameA(m, buf, n); }

// --- kernel objects --------------------------------------------------------------
BOOL WINAPI CloseHandle(HANDLE hObject);
DWORD WINAPI GetCurrentProcessId();
DWORD WINAPI GetCurrentThreadId();

// --- files -----------------------------------------------------------------------
#define GENERIC_READ 0x80000000u
// Access rights go in dwDesiredAccess and combine by OR: read and write together are 0xC0000000.
// GENERIC_READ has the same value as FILE_FLAG_WRITE_THROUGH, which belongs in
// dwFlagsAndAttributes; both parameters are DWORD, so the compiler will not notice a swap.
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

// These are alternatives, not bits. ORing CREATE_NEW with CREATE_ALWAYS gives 3, which is
// OPEN_EXISTING.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
// All bits are set, so this value passes every attribute test. Compare with it first, or a failed
// lookup masked with FILE_ATTRIBUTE_DIRECTORY looks like a directory.
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// The flags use high bits and the FILE_ATTRIBUTE values low ones, so both fit in
// dwFlagsAndAttributes: delete-on-close with a normal file is 0x04000080.
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
// This is also a valid low half of a large position, such as 0x1FFFFFFFF. Win32 callers who pass a
// high half therefore check GetLastError before treating it as failure. The same holds for
// INVALID_FILE_SIZE.
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// By Win32 convention failure is INVALID_HANDLE_VALUE, not null, whereas CreateMutexA reports
// failure with null. The two results need different tests.
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// In Win32 a synchronous read at the end of a file succeeds with a count of zero, so a read loop
// has to look at the count as well as the result.
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped);
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped);
// lpDistanceToMoveHigh carries the high half of the distance in and the high half of the new
// position out; the return value is the low half. With a null pointer the distance is a signed
// 32-bit number.
DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL WINAPI SetEndOfFile(HANDLE hFile);
DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL WINAPI FlushFileBuffers(HANDLE hFile);
BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                        LPFILETIME lpLastWriteTime);
inline HANDLE CreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disp, DWORD flags,
                         HANDLE tmpl) {
  return CreateFileA(name, access, share, sa, disp, flags, tmpl);
}

// The size is split with the high half first. Widen nFileSizeHigh to 64 bits before shifting it by
// 32, since shifting a 32-bit value that far is undefined. High 1 and low 5 make 4294967301 bytes.
typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  // An 8.3 name takes at most 12 characters, so 14 leaves room for the terminator.
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef LPWIN32_FIND_DATAA LPWIN32_FIND_DATA;

// The first match is delivered by this call, so a loop must handle the data before it asks
// FindNextFileA for more. The handle is ended with FindClose, not CloseHandle.
HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
BOOL WINAPI FindClose(HANDLE hFindFile);
inline HANDLE FindFirstFile(LPCSTR name, LPWIN32_FIND_DATAA data) { return FindFirstFileA(name, data); }
inline BOOL FindNextFile(HANDLE h, LPWIN32_FIND_DATAA data) { return FindNextFileA(h, data); }

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);
BOOL WINAPI DeleteFileA(LPCSTR lpFileName);
BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName);
BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
// A nonzero bFailIfExists refuses to overwrite; zero replaces an existing target.
BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// The length comes before the buffer here and in GetCurrentDirectoryA, while GetModuleFileNameA
// and GetEnvironmentVariableA take the buffer first. The inline forms keep each order.
DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
// No buffer length is passed, so the callee cannot check it; Win32 expects room for MAX_PATH
// characters. With uUnique zero, Win32 picks an unused name and creates the file.
UINT WINAPI GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName);
// In Win32 lpFilePart is set to point inside lpBuffer, so it is only usable while that buffer
// lives and is unchanged.
DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);
DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
// A null lpValue removes the variable in Win32, which differs from setting it to an empty string.
BOOL WINAPI SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);
inline DWORD GetFileAttributes(LPCSTR name) { return GetFileAttributesA(name); }
inline BOOL DeleteFile(LPCSTR name) { return DeleteFileA(name); }
inline BOOL CreateDirectory(LPCSTR name, LPSECURITY_ATTRIBUTES sa) { return CreateDirectoryA(name, sa); }
inline BOOL RemoveDirectory(LPCSTR name) { return RemoveDirectoryA(name); }
inline BOOL MoveFile(LPCSTR from, LPCSTR to) { return MoveFileA(from, to); }
inline BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) { return CopyFileA(from, to, failIfExists); }
inline DWORD GetTempPath(DWORD n, LPSTR buf) { return GetTempPathA(n, buf); }
inline UINT GetTempFileName(LPCSTR dir, LPCSTR prefix, UINT unique, LPSTR buf) {
  return GetTempFileNameA(dir, prefix, unique, buf);
}
inline DWORD GetCurrentDirectory(DWORD n, LPSTR buf) { return GetCurrentDirectoryA(n, buf); }
inline BOOL SetCurrentDirectory(LPCSTR dir) { return SetCurrentDirectoryA(dir); }
inline DWORD GetFullPathName(LPCSTR name, DWORD n, LPSTR buf, LPSTR* part) {
  return GetFullPathNameA(name, n, buf, part);
}
inline DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buf, DWORD n) { return GetEnvironmentVariableA(name, buf, n); }
inline BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value) { return SetEnvironmentVariableA(name, value); }

// --- time ------------------------------------------------------------------------
DWORD WINAPI GetTickCount();
void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime);
void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime);
// A FILETIME counts 100-nanosecond steps from the start of 1601 in UTC, so one second is
// 10,000,000 steps.
void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);
void WINAPI Sleep(DWORD dwMilliseconds);

// --- locks -----------------------------------------------------------------------
// Recursive: the holder may enter again. The storage is opaque.
typedef struct _CRITICAL_SECTION {
  // Whatever lock is placed here must fit in 48 bytes and need no more than 8-byte alignment.
  // Changing the size shifts the two fields below and the layout of any structure that embeds this
  // one, so all users must be rebuilt together.
  alignas(8) unsigned char opaque[48];
  LONG RecursionCount;
  DWORD OwningThread;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

// Initialize before the first enter, match every successful enter with one leave, and delete only
// when no thread holds or waits for the section. The structure must not be copied or moved while
// in use.
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// INFINITE is a timeout argument and WAIT_FAILED a result; they share a value but never the same
// place.
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
// In Win32 the waiter does own the mutex after this result, but the previous owner ended without
// releasing it, so the protected data may be half changed.
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
BOOL WINAPI ReleaseMutex(HANDLE hMutex);
DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES sa, BOOL owner, LPCSTR name) { return CreateMutexA(sa, owner, name); }

// Returns the value after the change: 5 becomes 6 and 6 is returned. InterlockedDecrement works
// the same way, so a reference count that returns 0 was dropped by its last holder.
inline LONG InterlockedIncrement(LONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* p, LONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
// Returns the value before the addition, unlike InterlockedIncrement: adding 1 to 5 returns 5.
inline LONG InterlockedExchangeAdd(LONG volatile* p, LONG v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }
// The new value comes before the expected one. The result is the old value in both cases, so the
// swap took place exactly when the result equals the comparand passed in. With 7 stored and
// comparand 7 it returns 7 and stores the new value; with 9 stored it returns 9 and changes
// nothing.
inline LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand) {
  // On a mismatch the builtin writes the value it found into the local comparand; on a match
  // comparand already equals it. The false argument asks for the strong form, which does not fail
  // without a real mismatch.
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

// --- strings ---------------------------------------------------------------------
// lstrcmpA compares bytes; lstrcmpiA folds ASCII and the common Unicode letters of
// UTF-8 text. Both answer -1, 0 or 1.
int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);
int WINAPI lstrlenA(LPCSTR lpString);
LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
// iMaxLength includes the terminator: copying "abcdef" with 4 gives "abc". lstrcpyA and lstrcatA
// take no limit, so there the caller must ensure the room.
LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2);
inline int lstrcmp(LPCSTR a, LPCSTR b) { return lstrcmpA(a, b); }
inline int lstrcmpi(LPCSTR a, LPCSTR b) { return lstrcmpiA(a, b); }
inline int lstrlen(LPCSTR s) { return lstrlenA(s); }
inline LPSTR lstrcpy(LPSTR d, LPCSTR s) { return lstrcpyA(d, s); }
inline LPSTR lstrcpyn(LPSTR d, LPCSTR s, int n) { return lstrcpynA(d, s, n); }
inline LPSTR lstrcat(LPSTR d, LPCSTR s) { return lstrcatA(d, s); }

// --- global memory -----------------------------------------------------------------
#define GMEM_FIXED 0x0000
// GMEM_FIXED is zero and cannot be tested with a mask; a block is fixed when this bit is absent.
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A movable block is addressed by a handle; a fixed block's handle is its address,
// as in Win32. GlobalSize gives exactly the size requested.
HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// The size comes before the flags, the reverse of GlobalAlloc. In Win32 a failed call returns null
// and leaves the old block valid, so keep the old handle until the result is checked.
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
LPVOID WINAPI GlobalLock(HGLOBAL hMem);
// In Win32 a zero result can simply mean that the last lock was released; GetLastError tells that
// apart from failure.
BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
// Null means success in Win32; on failure the handle itself comes back.
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
SIZE_T WINAPI GlobalSize(HGLOBAL hMem);

// --- system ------------------------------------------------------------------------
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

typedef struct _OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;
typedef OSVERSIONINFOA OSVERSIONINFO;
typedef LPOSVERSIONINFOA LPOSVERSIONINFO;

// The first six fields match OSVERSIONINFOA in type and order, so a pointer to this structure can
// be cast for GetVersionExA. Set dwOSVersionInfoSize before the call, because it tells the two
// forms apart.
typedef struct _OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXA, *POSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;

// Win32 packs the major version into the lowest byte and the minor into the next, so 5.1 has the
// low word 0x0105.
DWORD WINAPI GetVersion();
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);
inline BOOL GetVersionEx(LPOSVERSIONINFOA info) { return GetVersionExA(info); }

// The terminator is not counted, so a buffer needs 16 characters.
#define MAX_COMPUTERNAME_LENGTH 15
BOOL WINAPI GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize);
BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer);
inline BOOL GetComputerName(LPSTR buf, LPDWORD n) { return GetComputerNameA(buf, n); }
inline BOOL GetUserName(LPSTR buf, LPDWORD n) { return GetUserNameA(buf, n); }

// --- profile (.ini) files ----------------------------------------------------------
DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                      DWORD nSize, LPCSTR lpFileName);
// The default is signed but the result is not: a default of -1 comes back as 0xFFFFFFFF, so cast
// to INT before testing for a negative value.
UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// In Win32 a null lpString deletes the key, and a null lpKeyName deletes the whole section.
BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
// Win32 returns the entries as strings each ended by a null, with one more null after the last, so
// ordinary string functions see only the first. GetPrivateProfileSectionNamesA uses the same form.
DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);
// Replaces the whole section in Win32, so keys missing from lpString are lost; lpString uses the
// same double-null list.
BOOL WINAPI WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);
inline DWORD GetPrivateProfileString(LPCSTR app, LPCSTR key, LPCSTR def, LPSTR buf, DWORD n, LPCSTR file) {
  return GetPrivateProfileStringA(app, key, def, buf, n, file);
}
inline UINT GetPrivateProfileInt(LPCSTR app, LPCSTR key, INT def, LPCSTR file) {
  return GetPrivateProfileIntA(app, key, def, file);
}
inline BOOL WritePrivateProfileString(LPCSTR app, LPCSTR key, LPCSTR value, LPCSTR file) {
  return WritePrivateProfileStringA(app, key, value, file);
}
inline DWORD GetPrivateProfileSection(LPCSTR app, LPSTR buf, DWORD n, LPCSTR file) {
  return GetPrivateProfileSectionA(app, buf, n, file);
}
inline DWORD GetPrivateProfileSectionNames(LPSTR buf, DWORD n, LPCSTR file) {
  return GetPrivateProfileSectionNamesA(buf, n, file);
}
inline BOOL WritePrivateProfileSection(LPCSTR app, LPCSTR text, LPCSTR file) {
  return WritePrivateProfileSectionA(app, text, file);
}
