// Files, directories, temporary files and the environment.
#include "objects.h"

#include <kest/paths.h>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kest {

// Carries the Win32 file, directory, temporary-file and environment calls out with POSIX system
// calls. CreateFileA wraps a descriptor in a shared File object and hands back a handle; reading,
// writing, seeking and the time and size queries look that object up by its kind, and CloseHandle
// takes it out of the table. Calls that work on names turn them into native paths first and then
// act directly on the file system. Failures travel as errno through ErrorFromErrno or PathError
// into the Win32 last error. The table is allocated once and not freed, so it outlives static
// destructors.
HandleTable<KernelObject>& KernelObjects() {
  static auto* t = new HandleTable<KernelObject>(HandleKind::Kernel);
  return *t;
}

// Several errno values share one Win32 code, so the original cause cannot be recovered from the
// result. ENOENT gives ERROR_FILE_NOT_FOUND here; PathError is the variant that also looks at the
// parent directory. Values not listed end as ERROR_INVALID_FUNCTION.
DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_FUNCTION;
  }
}

// FILETIME counts steps of 100 ns from the year 1601, Unix time counts seconds from 1970, so the
// seconds are shifted before scaling. For sec 0 and nsec 250 the result is 116444736000000002: the
// 250 ns become 2 steps and the rest is dropped.
FILETIME FileTimeFromUnix(int64_t sec, int64_t nsec) {
  uint64_t t = static_cast<uint64_t>(sec + 11644473600LL) * 10000000ULL + static_cast<uint64_t>(nsec / 100);
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

namespace {

// Owns its descriptor. The destructor does the closing, so the file stays open until the last
// shared reference to the object is gone.
struct File : KernelObject {
  File() : KernelObject(kFile) {}
  ~File() override {
    if (fd >= 0) close(fd);
    // The name is removed after the descriptor is closed, and by the path stored at open time.
    if (deleteOnClose) unlink(path.c_str());
  }
  // A value of -1 means no descriptor is held, and the destructor then skips close.
  int fd = -1;
  std::string path;
  bool deleteOnClose = false;
};

// Returns false so that BOOL functions can set the error and leave in one statement. Functions
// that return a handle or a count call SetLastError themselves.
bool Fail(DWORD e) {
  SetLastError(e);
  return false;
}

// The parent directory exists (ERROR_PATH_NOT_FOUND otherwise).
bool ParentExists(const std::string& p) {
  std::string dir = DirName(p);
  // Without a directory part there is nothing to check.
  if (dir.empty()) return true;
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits ENOENT the way Win32 does: for a/b.txt the answer is ERROR_PATH_NOT_FOUND when a is
// missing and ERROR_FILE_NOT_FOUND when a exists but b.txt does not. The error comes in as a
// parameter because the stat in ParentExists may overwrite errno.
DWORD PathError(const std::string& p, int err) {
  if (err == ENOENT && !ParentExists(p)) return ERROR_PATH_NOT_FOUND;
  return ErrorFromErrno(err);
}

// For "/tmp/" (5 characters) a buffer of 6 receives the text and the result is 5. A buffer of 5,
// or a null one, is left untouched and the result is 6. The last error is not set in either case.
DWORD CopyOut(const std::string& s, LPSTR buf, DWORD n) {
  // Win32: the length without the terminator on success, else the size needed
  // with the terminator.
  if (!buf || n <= s.size()) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return static_cast<DWORD>(s.size());
}

}  // namespace
}  // namespace kest

using namespace kest;

// Share mode, security attributes, overlapped mode and the template handle have no effect. On
// success the last error is also written, because callers read it to learn whether the file was
// there before.
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD flags,
                          HANDLE) {
  if (!name || !*name) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string path = ResolvePath(name);
  int oflags = O_CLOEXEC;
  bool rd = access & (GENERIC_READ | GENERIC_ALL), wr = access & (GENERIC_WRITE | GENERIC_ALL);
  // Access that asks for neither reading nor writing still opens read-only, since open needs one
  // of the three modes.
  oflags |= rd && wr ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW: oflags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: oflags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: oflags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      // Truncating changes the file, so it is refused without write access.
      if (!wr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      oflags |= O_TRUNC;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  // Must run before open: with O_CREAT the file exists afterwards in either case, and
  // ERROR_ALREADY_EXISTS could no longer be decided.
  bool existed = stat(path.c_str(), &st) == 0;
  // open would accept a directory for reading, so directories are turned away here.
  if (existed && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // The process umask still takes bits away from 0666.
  int fd = open(path.c_str(), oflags, 0666);
  if (fd < 0) {
    SetLastError(PathError(path, errno));
    return INVALID_HANDLE_VALUE;
  }
  auto f = std::make_shared<File>();
  f->fd = fd;
  f->path = path;
  f->deleteOnClose = flags & FILE_FLAG_DELETE_ON_CLOSE;
  HANDLE h = AddObject(f);
  // Win32 reports an existing file for CREATE_ALWAYS/OPEN_ALWAYS this way.
  SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                        : ERROR_SUCCESS);
  return h;
}

// Reads until n bytes have arrived or the file ends, since one read may return less. With 10 bytes
// left and n = 64, the first read gives 10, the next gives 0, and the call returns TRUE with a
// count of 10. End of file is therefore success with a short count.
BOOL WINAPI ReadFile(HANDLE h, LPVOID buf, DWORD n, LPDWORD done, LPOVERLAPPED) {
  // Cleared before the handle is looked up, so a call that fails early reports 0 bytes.
  if (done) *done = 0;
  auto f = GetObject<File>(h, KernelObject::kFile);
  if (!f) return FALSE;
  if (!buf && n) return Fail(ERROR_INVALID_PARAMETER);
  DWORD total = 0;
  while (total < n) {
    ssize_t r = read(f->fd, static_cast<char*>(buf) + total, n - total);
    if (r < 0) {
      // A signal interrupted the call before any data moved; the same range is tried again.
      if (errno == EINTR) continue;
      if (done) *done = total;
      // The handle was found, so EBADF means that the descriptor was not opened for reading, which
      // is a matter of access and not of a bad handle.
      return Fail(errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
    }
    if (r == 0) break;
    total += static_cast<DWORD>(r);
  }
  if (done) *done = total;
  return TRUE;
}

// Continues after short writes until n bytes are out. On an error the count tells how much was
// written before it.
BOOL WINAPI WriteFile(HANDLE h, LPCVOID buf, DWORD n, LPDWORD done, LPOVERLAPPED) {
  if (done) *done = 0;
  auto f = GetObject<File>(h, KernelObject::kFile);
  if (!f) return FALSE;
  if (!buf && n) return Fail(ERROR_INVALID_PARAMETER);
  DWORD total = 0;
  while (total < n) {
    ssize_t r = write(f->fd, static_cast<const char*>(buf) + total, n - total);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (done) *done = total;
      return Fail(errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
    }
    total += static_cast<DWORD>(r);
  }
  if (done) *done = total;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE h, LONG lo, PLONG hi, DWORD method) {
  auto f = GetObject<File>(h, KernelObject::kFile);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves form one 64-bit distance. The low half is made unsigned first,
  // otherwise its sign bit would spread over the high half: hi 0 and lo -1 mean 4294967295.
  // Without a high part lo keeps its sign, so -10 from the end of a 100-byte file leads to 90.
  int64_t dist = hi ? ((static_cast<int64_t>(*hi) << 32) | static_cast<uint32_t>(lo)) : lo;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  off_t base = whence == SEEK_SET ? 0 : lseek(f->fd, 0, whence);
  // Checked here so that a target before the start gets its own error; lseek would report a plain
  // EINVAL.
  if (base + dist < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  off_t r = lseek(f->fd, base + dist, SEEK_SET);
  if (r < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (hi) *hi = static_cast<LONG>(static_cast<uint64_t>(r) >> 32);
  SetLastError(ERROR_SUCCESS);  // so a low part of 0xFFFFFFFF can be told from failure
  return static_cast<DWORD>(r);
}

// The new end is the current file position, so callers move there with SetFilePointer first. A
// position beyond the old end makes the file longer, and the added range reads as zeros.
BOOL WINAPI SetEndOfFile(HANDLE h) {
  auto f = GetObject<File>(h, KernelObject::kFile);
  if (!f) return FALSE;
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(f->fd, pos) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE h, LPDWORD hi) {
  auto f = GetObject<File>(h, KernelObject::kFile);
  struct stat st;
  if (!f || fstat(f->fd, &st) != 0) return INVALID_FILE_SIZE;
  if (hi) *hi = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
  // Cleared so that a size whose low half equals INVALID_FILE_SIZE can be told from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(st.st_size);
}

BOOL WINAPI FlushFileBuffers(HANDLE h) {
  auto f = GetObject<File>(h, KernelObject::kFile);
  if (!f) return FALSE;
  // EINVAL means that this kind of descriptor does not support fsync, as with a pipe; that counts
  // as success.
  if (fsync(f->fd) != 0 && errno != EINVAL) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI GetFileTime(HANDLE h, LPFILETIME created, LPFILETIME accessed, LPFILETIME written) {
  auto f = GetObject<File>(h, KernelObject::kFile);
  struct stat st;
  if (!f) return FALSE;
  if (fstat(f->fd, &st) != 0) return Fail(ErrorFromErrno(errno));
  // Taken from the inode's status change time, which also moves on a change of mode or contents.
  if (created) *created = FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  if (accessed) *accessed = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  if (written) *written = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return TRUE;
}

// Drops the table's reference; the descriptor itself is closed by the File destructor.
BOOL WINAPI CloseHandle(HANDLE h) {
  if (!h || h == INVALID_HANDLE_VALUE || !KernelObjects().Remove(h)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
DWORD WINAPI GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

DWORD WINAPI GetFileAttributesA(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string path = ResolvePath(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    SetLastError(PathError(path, errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // Read-only follows from what this process may do, not from the mode bits alone. A file on a
  // read-only file system is marked too.
  if (access(path.c_str(), W_OK) != 0) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

BOOL WINAPI DeleteFileA(LPCSTR name) {
  if (!name) return Fail(ERROR_INVALID_PARAMETER);
  std::string path = ResolvePath(name);
  struct stat st;
  // lstat does not follow links, so a symbolic link to a directory is not taken for a directory
  // and the link itself is removed.
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(path.c_str()) != 0) return Fail(PathError(path, errno));
  return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
  if (!name) return Fail(ERROR_INVALID_PARAMETER);
  std::string path = ResolvePath(name);
  if (mkdir(path.c_str(), 0777) != 0) {
    // Bypasses ErrorFromErrno, which would give ERROR_FILE_EXISTS.
    if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    // The last component is what mkdir creates, so ENOENT points at a missing parent.
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
  }
  return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR name) {
  if (!name) return Fail(ERROR_INVALID_PARAMETER);
  std::string path = ResolvePath(name);
  if (rmdir(path.c_str()) != 0) return Fail(errno == ENOTDIR ? ERROR_DIRECTORY : PathError(path, errno));
  return TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR from, LPCSTR to) {
  if (!from || !to) return Fail(ERROR_INVALID_PARAMETER);
  std::string src = ResolvePath(from), dst = ResolvePath(to);
  struct stat st;
  if (lstat(src.c_str(), &st) != 0) return Fail(PathError(src, errno));
  // Win32 never replaces an existing target here.
  if (lstat(dst.c_str(), &st) == 0) return Fail(ERROR_ALREADY_EXISTS);
  // The source was found just above, so the error is judged by the target's parent. A move across
  // file systems fails with ERROR_NOT_SAME_DEVICE; there is no fallback to copying.
  if (rename(src.c_str(), dst.c_str()) != 0) return Fail(PathError(dst, errno));
  return TRUE;
}

BOOL WINAPI CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  if (!from || !to) return Fail(ERROR_INVALID_PARAMETER);
  std::string src = ResolvePath(from), dst = ResolvePath(to);
  int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(PathError(src, errno));
  struct stat st;
  fstat(in, &st);
  // The new file takes the source's permission bits, less the umask. O_EXCL lets the kernel test
  // for existence and create in one step.
  int out = open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0),
                 st.st_mode & 0777);
  if (out < 0) {
    // Saved at once because close may change errno.
    int e = errno;
    close(in);
    return Fail(PathError(dst, e));
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t r = read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    // A write may take part of the block. If 40000 of 65536 bytes go out, the next round writes
    // the remaining 25536 from offset 40000.
    for (ssize_t w = 0; w < r;) {
      ssize_t k = write(out, buf + w, r - w);
      if (k < 0 && errno == EINTR) continue;
      if (k < 0) {
        ok = false;
        break;
      }
      w += k;
    }
    if (!ok) break;
  }
  int e = errno;
  close(in);
  if (close(out) != 0) ok = false;
  if (!ok) return Fail(ErrorFromErrno(e));
  return TRUE;
}

DWORD WINAPI GetTempPathA(DWORD n, LPSTR buf) {
  const char* env = std::getenv("TMPDIR");
  std::string dir = env && *env ? NativePath(env) : "/tmp";
  // The result ends in a separator, so callers can append a file name directly.
  if (dir.back() != '/') dir += '/';
  return CopyOut(dir, buf, n);
}

UINT WINAPI GetTempFileNameA(LPCSTR dir, LPCSTR prefix, UINT unique, LPSTR out) {
  if (!dir || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string d = ResolvePath(dir);
  if (!d.empty() && d.back() != '/') d += '/';
  std::string pre = prefix ? std::string(prefix).substr(0, 3) : "";
  // Directory "/tmp", prefix "report" and 0x1A2B give "/tmp/rep1A2B.TMP": three prefix characters
  // and the low 16 bits in hex.
  auto nameOf = [&](unsigned v) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", v & 0xFFFF);
    return d + pre + hex + ".TMP";
  };
  if (unique) {
    // As in Win32: the caller's number makes the name; no file is created.
    std::string p = nameOf(unique);
    // The limit includes the terminator, so a name of exactly MAX_PATH characters is already too
    // long.
    if (p.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    std::memcpy(out, p.c_str(), p.size() + 1);
    return unique & 0xFFFF;
  }
  // A random start once per process, so names are not predictable, then the
  // next number each time, so a name the process handed out and whose file
  // went is not handed out again soon; O_EXCL so an existing file is never
  // taken over.
  static const unsigned s_base = [] {
    unsigned b = 0;
    if (getrandom(&b, sizeof b, 0) != sizeof b) b = static_cast<unsigned>(getpid()) * 2654435761u;
    return b;
  }();
  // Atomic, so threads calling at the same time begin at different numbers.
  static std::atomic<unsigned> s_next{0};
  unsigned start = s_base + s_next.fetch_add(1);
  for (unsigned i = 0; i < 0x10000; ++i) {
    unsigned v = (start + i) & 0xFFFF;
    // 0 is the failure result and cannot serve as a number. From 0xFFFE the search goes on with
    // 0xFFFF and then 1.
    if (v == 0) continue;
    std::string p = nameOf(v);
    if (p.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    int fd = open(p.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      // With a start of 5 and names 5 and 6 taken, 7 is used at i = 2. The counter has moved by 1
      // + 2, so the next call starts at 8.
      if (i > 0) s_next.fetch_add(i);  // the next call starts past the names found taken
      std::memcpy(out, p.c_str(), p.size() + 1);
      return v;
    }
    // Another error, such as a missing directory, would repeat for the following numbers, so the
    // search stops.
    if (errno != EEXIST) {
      SetLastError(PathError(p, errno));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD n, LPSTR buf) {
  char tmp[4096];
  if (!getcwd(tmp, sizeof tmp)) {
    SetLastError(ErrorFromErrno(errno));
    return 0;
  }
  return CopyOut(tmp, buf, n);
}

// The current directory belongs to the process, so the change affects relative paths in every
// thread.
BOOL WINAPI SetCurrentDirectoryA(LPCSTR dir) {
  if (!dir) return Fail(ERROR_INVALID_PARAMETER);
  std::string p = ResolvePath(dir);
  if (chdir(p.c_str()) != 0) return Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
  return TRUE;
}

DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD n, LPSTR buf, LPSTR* filePart) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string full = AbsolutePath(NativePath(name));
  DWORD r = CopyOut(full, buf, n);
  // CopyOut returns exactly the length when it has copied; otherwise buf does not hold the path
  // and must not be pointed into.
  if (filePart && buf && r == full.size()) {
    // In "/tmp/a.txt" the last slash is at 4, so the file part starts at buf + 5. A path ending in
    // a slash has none.
    size_t s = full.rfind('/');
    *filePart = (s == std::string::npos || s + 1 == full.size()) ? nullptr : buf + s + 1;
  }
  return r;
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buf, DWORD n) {
  const char* v = name ? std::getenv(name) : nullptr;
  if (!v) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return CopyOut(v, buf, n);
}

BOOL WINAPI SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  // "=" separates name and value in the environment, so a name cannot contain it.
  if (!name || !*name || std::strchr(name, '=')) return Fail(ERROR_INVALID_PARAMETER);
  // A null value removes the variable, while an empty string sets it to empty.
  int r = value ? setenv(name, value, 1) : unsetenv(name);
  if (r != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}
