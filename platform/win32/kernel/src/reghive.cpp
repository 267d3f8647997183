#include "reghive.h"

#include <kest/paths.h>

#include <kest/modules.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kest::reg {
namespace {

struct Signature {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  int64_t mtimeNs = 0;
  bool operator==(const Signature&) const = default;
};

// The lock file beside each tree also holds a change counter that every writer
// bumps (before saving), so a change is seen even when the replaced file looks
// the same to stat (a reused inode, coarse time stamps, the same size).
struct Hive {
  std::recursive_mutex lock;
  std::string file;  // the file the tree was read from
  std::unique_ptr<Key> root;
  Signature sig;
  uint64_t counter = 0;  // the change counter the tree corresponds to
  int lockFd = -1;
  pid_t lockPid = 0;  // a child of fork() must not share the parent's lock
};

Hive& Get(HiveId id) {
  static Hive* hives = new Hive[2];
  return hives[id];
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : "";
}

Signature Stat(const std::string& file) {
  Signature s;
  struct stat st;
  if (stat(file.c_str(), &st) == 0) {
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
  return s;
}

void MakeDirs(const std::string& dir) {
  for (size_t p = 1; p <= dir.size(); ++p)
    if (p == dir.size() || dir[p] == '/') mkdir(dir.substr(0, p).c_str(), 0777);
}

std::string DirOf(const std::string& f) {
  size_t s = f.rfind('/');
  return s == std::string::npos ? "." : f.substr(0, s);
}

bool ReadFile(const std::string& file, std::string& out) { return ReadWholeFile(file, out); }

// The machine tree always holds the class registrations' key, so that
// HKEY_CLASSES_ROOT is a key that exists.
void Complete(HiveId id, Key& root) {
  if (id == kMachineHive) root.AddSubkey("Software")->AddSubkey("Classes");
}

bool Save(const std::string& file, const Key& root) {
  MakeDirs(DirOf(file));
  return kest::WriteFileAtomically(file, FormatRegistryText(root));
}

int OpenLockFile(Hive& h) {
  if (h.lockFd >= 0 && h.lockPid != getpid()) {
    close(h.lockFd);  // the parent's lock stays the parent's
    h.lockFd = -1;
  }
  if (h.lockFd < 0) {
    h.lockPid = getpid();
    MakeDirs(DirOf(h.file));
    h.lockFd = open((h.file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  }
  return h.lockFd;
}

uint64_t ReadCounter(Hive& h) {
  uint64_t c = 0;
  int fd = OpenLockFile(h);
  if (fd < 0 || pread(fd, &c, sizeof c, 0) != static_cast<ssize_t>(sizeof c)) return 0;
  return c;
}

void WriteCounter(Hive& h, uint64_t c) {
  int fd = OpenLockFile(h);
  if (fd >= 0 && pwrite(fd, &c, sizeof c, 0) != static_cast<ssize_t>(sizeof c)) {
    // A counter that could not be written only costs other processes a re-read.
  }
}

// Holds the lock file of a tree for as long as it lives.
class FileLock {
 public:
  explicit FileLock(Hive& h) : m_fd(OpenLockFile(h)) {
    if (m_fd >= 0)
      while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FileLock() {
    if (m_fd >= 0) flock(m_fd, LOCK_UN);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int m_fd = -1;
};

// Sets a damaged file aside and writes what could be read in its place. Called
// with the file lock held.
void SetAside(Hive& h, const Key& recovered, const std::string& report) {
  std::string aside;
  for (int n = 1;; ++n) {
    aside = h.file + ".damaged-" + std::to_string(n);
    struct stat st;
    if (stat(aside.c_str(), &st) != 0) break;
  }
  if (rename(h.file.c_str(), aside.c_str()) == 0) {
    std::fprintf(stderr, "registry: %s is damaged; kept what could be read, the file was moved to %s\n",
                 h.file.c_str(), aside.c_str());
  } else {
    std::fprintf(stderr, "registry: %s is damaged; kept what could be read\n", h.file.c_str());
  }
  if (!report.empty()) std::fprintf(stderr, "%s", report.c_str());
  Save(h.file, recovered);
}

// Makes sure h.root is the newest tree of its file. `locked`: the caller holds
// the file lock.
void Refresh(HiveId id, bool locked) {
  Hive& h = Get(id);
  std::string file = id == kUserHive ? UserRegistryFile() : MachineRegistryFile();
  if (file != h.file) {
    h.file = file;
    h.root.reset();
    if (h.lockFd >= 0) close(h.lockFd);
    h.lockFd = -1;
  }
  uint64_t counter = ReadCounter(h);
  Signature now = Stat(file);
  if (h.root && now == h.sig && counter == h.counter) return;
  std::string text;
  auto root = std::make_unique<Key>();
  bool exists = ReadFile(file, text);
  std::string report;
  if (exists && !text.empty() && !ParseRegistryText(text, *root, &report)) {
    std::unique_ptr<FileLock> lock;
    if (!locked) lock = std::make_unique<FileLock>(h);
    // Another process may have mended it meanwhile.
    std::string again;
    auto fresh = std::make_unique<Key>();
    if (ReadFile(file, again) && again != text && ParseRegistryText(again, *fresh)) {
      root = std::move(fresh);
    } else if (again == text) {
      SetAside(h, *root, report);
    }
    now = Stat(file);
    counter = ReadCounter(h);
  }
  Complete(id, *root);
  h.root = std::move(root);
  h.sig = now;
  h.counter = counter;
}

}  // namespace

std::string UserRegistryFile() {
  std::string dir = Env("KEST_REGISTRY_DIR");
  if (!dir.empty()) return dir + "/user.reg";
  std::string cfg = Env("XDG_CONFIG_HOME");
  if (cfg.empty()) cfg = Env("HOME").empty() ? "." : Env("HOME") + "/.config";
  return cfg + "/kest-atrium/user.reg";
}

std::string MachineRegistryFile() {
  std::string dir = Env("KEST_REGISTRY_DIR");
  if (!dir.empty()) return dir + "/machine.reg";
  return ProgramDir() + "/machine.reg";
}

long ReadHive(HiveId id, const std::function<long(Key& root)>& fn) {
  Hive& h = Get(id);
  std::lock_guard<std::recursive_mutex> g(h.lock);
  Refresh(id, false);
  return fn(*h.root);
}

long WriteHive(HiveId id, const std::function<long(Key& root, bool& changed)>& fn) {
  Hive& h = Get(id);
  std::lock_guard<std::recursive_mutex> g(h.lock);
  Refresh(id, false);  // settles the file name and its lock file
  FileLock lock(h);
  Refresh(id, true);
  bool changed = false;
  long rc = fn(*h.root, changed);
  if (rc != 0 || !changed) return rc;
  Complete(id, *h.root);
  uint64_t next = ReadCounter(h) + 1;
  WriteCounter(h, next);  // first, so nobody can miss the new file
  if (!Save(h.file, *h.root)) {
    h.root.reset();  // the next call reads what the file has
    return 1013;     // ERROR_CANTWRITE
  }
  h.sig = Stat(h.file);
  h.counter = next;
  return rc;
}

void ForgetHives() {
  for (HiveId id : {kUserHive, kMachineHive}) {
    Hive& h = Get(id);
    std::lock_guard<std::recursive_mutex> g(h.lock);
    h.root.reset();
    h.file.clear();
    if (h.lockFd >= 0) close(h.lockFd);
    h.lockFd = -1;
  }
}

}  // namespace kest::reg

namespace kest {
void ReloadRegistryForTests() { reg::ForgetHives(); }
}  // namespace kest
