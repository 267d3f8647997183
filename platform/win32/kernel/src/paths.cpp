/*
 * Turns Windows-style path names into native ones and reads or replaces whole files. ResolvePath
 * first converts the separators with NativePath, then lets FindFileCaseInsensitive match the
 * result against the names on disk, one component at a time. AbsolutePath, DirName and BaseName
 * work on the text alone, apart from the current directory that AbsolutePath puts before a
 * relative path. The profile cache and the registry trees load through ReadWholeFile and save
 * through WriteFileAtomically.
 */
#include <kest/paths.h>
#include <kest/text.h>
#include <winbase.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <vector>

namespace kest {
namespace {

bool Exists(const std::string& p) {
  struct stat st;
  // lstat does not follow a final symbolic link, so a dangling link still counts as existing and
  // keeps its spelling.
  return lstat(p.c_str(), &st) == 0;
}

// The one entry of `dir` whose name matches `name` ignoring case, or "".
std::string UniqueMatch(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  int count = 0;
  while (dirent* e = readdir(d)) {
    if (EqualNoCase(e->d_name, name)) {
      found = e->d_name;
      ++count;
    }
  }
  closedir(d);
  // With both "Foo" and "FOO" present, "foo" counts two matches and gives "", so an ambiguous name
  // is never guessed.
  return count == 1 ? found : std::string();
}

}  // namespace

std::string NativePath(const char* path) {
  std::string s = path ? path : "";
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

std::string FindFileCaseInsensitive(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::string out;
  size_t pos = 0;
  if (path[0] == '/') {
    out = "/";
    pos = 1;
  }
  bool resolving = true;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string comp = path.substr(pos, next - pos);
    bool last = next == path.size();
    if (!comp.empty()) {
      std::string dir = out;
      if (!out.empty() && out.back() != '/') out += '/';
      // With data/user.ini on disk, "Data/USER.ini" becomes "data/user.ini"; once a component has
      // no match, the rest is kept as written, so a file yet to be created keeps its given name.
      if (resolving && comp != "." && comp != ".." && !Exists(out + comp)) {
        std::string dirForList = dir.empty() ? "." : dir;
        std::string m = UniqueMatch(dirForList, comp);
        if (!m.empty()) comp = m;
        else resolving = false;
      }
      out += comp;
    }
    if (!last) {
      if (out.empty() || out.back() != '/') out += '/';
    }
    pos = next + 1;
  }
  return out;
}

std::string ResolvePath(const char* path) { return FindFileCaseInsensitive(NativePath(path)); }

std::string AbsolutePath(const std::string& p) {
  std::string full = p;
  if (full.empty() || full[0] != '/') {
    char buf[4096];
    std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
    full = cwd + "/" + full;
  }
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= full.size()) {
    size_t next = full.find('/', pos);
    if (next == std::string::npos) next = full.size();
    std::string comp = full.substr(pos, next - pos);
    if (comp == "..") {
      // Resolved on the text without looking at symbolic links; at the root it has no effect, so
      // "/a/../../b" gives "/b".
      if (!parts.empty()) parts.pop_back();
    } else if (!comp.empty() && comp != ".") {
      parts.push_back(comp);
    }
    pos = next + 1;
  }
  std::string out;
  for (auto& c : parts) out += "/" + c;
  if (out.empty()) out = "/";
  if (full.size() > 1 && full.back() == '/' && out != "/") out += '/';
  return out;
}

std::string DirName(const std::string& p) {
  size_t s = p.rfind('/');
  if (s == std::string::npos) return {};
  if (s == 0) return "/";
  return p.substr(0, s);
}

std::string BaseName(const std::string& p) {
  size_t s = p.rfind('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

bool IsReadOnlyFile(const std::string& nativePath) {
  struct stat st;
  // Tests the permission bits, not the caller's rights: a file is read-only when nobody has write
  // permission. A directory or missing path gives false.
  return stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
  if (IsReadOnlyFile(path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Being in the target's directory keeps the rename within one file system, and the process id
  // keeps two processes from sharing a temporary file.
  std::string tmp = path + ".tmp-" + std::to_string(getpid());
  struct stat st;
  mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return false;
  }
  bool ok = true;
  for (size_t done = 0; done < text.size();) {
    ssize_t w = write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(w);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on
  // incomplete contents.
  if (fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  // The rename itself must survive a crash too.
  int dfd = open(DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  // Cleared first, so a file that cannot be opened gives false and an empty text.
  text.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    text.append(buf, static_cast<size_t>(r));
  }
  close(fd);
  return true;
}

}  // namespace kest
