#include "fileio.h"

#include <afx.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#if KEST_HAVE_WIN32KERNEL
#include <winbase.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kest::afx::fileio {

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

#if KEST_HAVE_WIN32KERNEL

namespace {
HANDLE H(UINT h) { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(h)); }
}  // namespace

bool Open(const char* path, UINT flags, UINT& hFile, LONG& err) {
  DWORD access = 0;
  switch (flags & 3) {
    case CFile::modeRead: access = GENERIC_READ; break;
    case CFile::modeWrite: access = GENERIC_WRITE; break;
    case CFile::modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: err = ERROR_INVALID_PARAMETER; return false;
  }
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  switch (flags & 0x70) {
    case CFile::shareExclusive: share = 0; break;
    case CFile::shareDenyWrite: share = FILE_SHARE_READ; break;
    case CFile::shareDenyRead: share = FILE_SHARE_WRITE; break;
    default: break;
  }
  DWORD disp = OPEN_EXISTING;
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
  got = r;
  return true;
}
bool Write(UINT h, const void* buf, UINT n, LONG& err) {
  DWORD w = 0;
  if (!WriteFile(H(h), buf, n, &w, NULL)) {
    err = static_cast<LONG>(GetLastError());
    return false;
  }
  if (w != n) {
    err = ERROR_DISK_FULL;
    return false;
  }
  return true;
}
long long Seek(UINT h, long long off, UINT from, LONG& err) {
  LONG high = static_cast<LONG>(off >> 32);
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
  SetLastError(0);
  DWORD low = GetFileSize(H(h), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != 0) {
    err = static_cast<LONG>(GetLastError());
    return -1;
  }
  return (static_cast<long long>(high) << 32) | low;
}
bool SetLength(UINT h, DWORD len, LONG& err) {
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

#else  // POSIX

namespace {
LONG ErrnoToWin(int e) {
  switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_INVALID_FUNCTION;
  }
}
// Exact name first, then a unique case-insensitive match per component.
std::string Resolve(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  struct stat st;
  if (p.empty() || stat(p.c_str(), &st) == 0) return p;
  std::string out = p[0] == '/' ? "/" : "";
  size_t i = p[0] == '/' ? 1 : 0;
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (!part.empty()) {
      std::string cand = out + part;
      if (stat(cand.c_str(), &st) != 0) {
        DIR* d = opendir(out.empty() ? "." : out.c_str());
        std::string found;
        int hits = 0;
        if (d) {
          while (dirent* e = readdir(d))
            if (strcasecmp(e->d_name, part.c_str()) == 0) {
              found = e->d_name;
              ++hits;
            }
          closedir(d);
        }
        if (hits == 1) cand = out + found;
      }
      out = cand;
      if (j < p.size()) out += "/";
    }
    i = j + 1;
  }
  return out;
}
}  // namespace

bool Open(const char* path, UINT flags, UINT& hFile, LONG& err) {
  int oflags = 0;
  switch (flags & 3) {
    case CFile::modeRead: oflags = O_RDONLY; break;
    case CFile::modeWrite: oflags = O_WRONLY; break;
    case CFile::modeReadWrite: oflags = O_RDWR; break;
    default: err = ERROR_INVALID_PARAMETER; return false;
  }
  if (flags & CFile::modeCreate) oflags |= O_CREAT | ((flags & CFile::modeNoTruncate) ? 0 : O_TRUNC);
  int fd = ::open(Resolve(path).c_str(), oflags | O_CLOEXEC, 0666);
  if (fd < 0) {
    err = ErrnoToWin(errno);
    return false;
  }
  hFile = static_cast<UINT>(fd);
  return true;
}
bool Read(UINT h, void* buf, UINT n, UINT& got, LONG& err) {
  size_t total = 0;
  while (total < n) {
    ssize_t r = ::read(static_cast<int>(h), static_cast<char*>(buf) + total, n - total);
    if (r < 0) {
      if (errno == EINTR) continue;
      err = ErrnoToWin(errno);
      return false;
    }
    if (r == 0) break;
    total += static_cast<size_t>(r);
  }
  got = static_cast<UINT>(total);
  return true;
}
bool Write(UINT h, const void* buf, UINT n, LONG& err) {
  size_t total = 0;
  while (total < n) {
    ssize_t w = ::write(static_cast<int>(h), static_cast<const char*>(buf) + total, n - total);
    if (w < 0) {
      if (errno == EINTR) continue;
      err = ErrnoToWin(errno);
      return false;
    }
    total += static_cast<size_t>(w);
  }
  return true;
}
long long Seek(UINT h, long long off, UINT from, LONG& err) {
  int whence = from == CFile::current ? SEEK_CUR : from == CFile::end ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(static_cast<int>(h), off, whence);
  if (r < 0) {
    err = errno == EINVAL ? 131 /* negative seek */ : ErrnoToWin(errno);
    return -1;
  }
  return r;
}
long long Length(UINT h, LONG& err) {
  struct stat st;
  if (fstat(static_cast<int>(h), &st) != 0) {
    err = ErrnoToWin(errno);
    return -1;
  }
  return st.st_size;
}
bool SetLength(UINT h, DWORD len, LONG& err) {
  if (ftruncate(static_cast<int>(h), len) != 0) {
    err = ErrnoToWin(errno);
    return false;
  }
  return true;
}
bool Flush(UINT h, LONG& err) {
  if (fsync(static_cast<int>(h)) != 0 && errno != EINVAL) {
    err = ErrnoToWin(errno);
    return false;
  }
  return true;
}
bool Close(UINT h, LONG& err) {
  if (::close(static_cast<int>(h)) != 0) {
    err = ErrnoToWin(errno);
    return false;
  }
  return true;
}
bool Remove(const char* path, LONG& err) {
  if (::unlink(Resolve(path).c_str()) != 0) {
    err = ErrnoToWin(errno);
    return false;
  }
  return true;
}
bool Rename(const char* from, const char* to, LONG& err) {
  std::string t = to ? to : "";
  for (char& c : t)
    if (c == '\\') c = '/';
  if (::rename(Resolve(from).c_str(), t.c_str()) != 0) {
    err = ErrnoToWin(errno);
    return false;
  }
  return true;
}

#endif

}  // namespace kest::afx::fileio
