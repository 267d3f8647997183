/*
 * Wraps the Win32 file calls in functions that return success or failure and hand back the system
 * error code. Open turns a path and CFile flags into a 32-bit handle value, which the read, write,
 * seek, length, flush and close calls widen again before use. The error argument is written only
 * on failure, and the handle and byte count results only on success.
 */
#include "fileio.h"

#include <afx.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <winbase.h>

namespace kest::afx::fileio {

// Null gives an empty string, and a relative path is joined to the current directory. "." and ".."
// parts are kept, and if getcwd fails the path stays relative.
std::string FullPath(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  if (!p.empty() && p[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) p = std::string(cwd) + "/" + p;
  }
  return p;
}


namespace {
HANDLE H(UINT h) { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(h)); }
}  // namespace

bool Open(const char* path, UINT flags, UINT& hFile, LONG& err) {
  DWORD access = 0;
  // The low two bits hold the access mode; the one value with no mode is refused before any file
  // is touched.
  switch (flags & 3) {
    case CFile::modeRead: access = GENERIC_READ; break;
    case CFile::modeWrite: access = GENERIC_WRITE; break;
    case CFile::modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: err = ERROR_INVALID_PARAMETER; return false;
  }
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // Any other sharing value, including none, keeps both read and write sharing.
  switch (flags & 0x70) {
    case CFile::shareExclusive: share = 0; break;
    case CFile::shareDenyWrite: share = FILE_SHARE_READ; break;
    case CFile::shareDenyRead: share = FILE_SHARE_WRITE; break;
    default: break;
  }
  DWORD disp = OPEN_EXISTING;
  // modeNoTruncate counts only together with modeCreate: it keeps the contents of an existing
  // file, which CREATE_ALWAYS would empty.
  if (flags & CFile::modeCreate) disp = (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  HANDLE h = CreateFileA(path, access, share, NULL, disp, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) {
    err = static_cast<LONG>(GetLastError());
    return false;
  }
  hFile = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(h));
  return true;
}
bool Read(UINT h, void* buf, UINT n, UINT& got, LONG& err) {
  DWORD r = 0;
  if (!ReadFile(H(h), buf, n, &r, NULL)) {
    err = static_cast<LONG>(GetLastError());
    return false;
  }
  // At end of file the read succeeds with a count of 0, so a short count is not an error.
  got = r;
  return true;
}
bool Write(UINT h, const void* buf, UINT n, LONG& err) {
  DWORD w = 0;
  if (!WriteFile(H(h), buf, n, &w, NULL)) {
    err = static_cast<LONG>(GetLastError());
    return false;
  }
  // A write that succeeds but stores fewer bytes is reported as a full disk.
  if (w != n) {
    err = ERROR_DISK_FULL;
    return false;
  }
  return true;
}
long long Seek(UINT h, long long off, UINT from, LONG& err) {
  LONG high = static_cast<LONG>(off >> 32);
  // 0xFFFFFFFF is both the failure value and a valid low half of a position, so only the last
  // error tells them apart. It is cleared first, or an old error would make that position look
  // like a failure.
  SetLastError(0);
  DWORD low = SetFilePointer(H(h), static_cast<LONG>(off & 0xFFFFFFFF), &high, from);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != 0) {
    err = static_cast<LONG>(GetLastError());
    return -1;
  }
  return (static_cast<long long>(high) << 32) | low;
}
long long Length(UINT h, LONG& err) {
  DWORD high = 0;
  // A size whose low half is 0xFFFFFFFF is ambiguous in the same way as in Seek.
  SetLastError(0);
  DWORD low = GetFileSize(H(h), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != 0) {
    err = static_cast<LONG>(GetLastError());
    return -1;
  }
  return (static_cast<long long>(high) << 32) | low;
}
bool SetLength(UINT h, DWORD len, LONG& err) {
  // SetEndOfFile cuts or extends at the file pointer, so the pointer moves first, and it stays at
  // len afterwards.
  if (Seek(h, len, FILE_BEGIN, err) < 0) return false;
  if (!SetEndOfFile(H(h))) {
    err = static_cast<LONG>(GetLastError());
    return false;
  }
  return true;
}
bool Flush(UINT h, LONG& err) {
  if (!FlushFileBuffers(H(h))) {
    err = static_cast<LONG>(GetLastError());
    return false;
  }
  return true;
}
bool Close(UINT h, LONG& err) {
  if (!CloseHandle(H(h))) {
    err = static_cast<LONG>(GetLastError());
    return false;
  }
  return true;
}
bool Remove(const char* path, LONG& err) {
  if (!DeleteFileA(path)) {
    err = static_cast<LONG>(GetLastError());
    return false;
  }
  return true;
}
bool Rename(const char* from, const char* to, LONG& err) {
  if (!MoveFileA(from, to)) {
    err = static_cast<LONG>(GetLastError());
    return false;
  }
  return true;
}


}  // namespace kest::afx::fileio
