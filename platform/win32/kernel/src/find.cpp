// FindFirstFile/FindNextFile: "*" and "?" wildcards that ignore case.
#include "objects.h"

#include <kest/paths.h>
#include <kest/text.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kest {
namespace {

// Runs a directory search over a snapshot. FindFirstFileA collects the matching entries, sorted,
// in an object behind the returned handle and delivers the first; FindNextFileA steps through that
// list without touching the disk, and FindClose drops it. Files created or deleted after the first
// call therefore do not change the results.
struct Find : KernelObject {
  Find() : KernelObject(kFind) {}
  std::vector<WIN32_FIND_DATAA> entries;
  // Index of the entry that the coming FindNextFileA call delivers.
  size_t next = 0;
};

// Mask and names both pass through here, which is what makes the comparison ignore case.
std::vector<uint32_t> Letters(const std::string& s) { return FoldedLetters(s); }

bool Match(const std::vector<uint32_t>& p, size_t pi, const std::vector<uint32_t>& s, size_t si) {
  // Iterative matcher with backtracking to the last "*".
  size_t starP = std::string::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == s[si])) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starS = si;
    } else if (starP != std::string::npos) {
      // A mismatch gives the last star one more letter and retries behind it. For a*c against
      // abcbc the star first takes b and c matches, but letters remain; it then grows to bcb and
      // the final c fits. Earlier stars need no second look.
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

bool Fill(const std::string& dir, const std::string& name, WIN32_FIND_DATAA& d) {
  if (name.size() >= MAX_PATH) return false;  // cannot be reported
  struct stat st;
  std::string full = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
  // Also drops names that vanished since the directory was read and links without a target.
  if (stat(full.c_str(), &st) != 0) return false;
  // Directories skip the size fields below, so these must already be zero.
  std::memset(&d, 0, sizeof d);
  d.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (access(full.c_str(), W_OK) != 0) d.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  d.ftCreationTime = FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  d.ftLastAccessTime = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  d.ftLastWriteTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  if (!S_ISDIR(st.st_mode)) {
    d.nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
    d.nFileSizeLow = static_cast<DWORD>(st.st_size);
  }
  std::memcpy(d.cFileName, name.c_str(), name.size() + 1);
  return true;
}

}  // namespace
}  // namespace kest

using namespace kest;

HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (!pattern || !*pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string p = NativePath(pattern);
  std::string dir = DirName(p), mask = BaseName(p);
  // A bare mask searches the current directory, opened as "." further down.
  if (p.find('/') == std::string::npos) dir.clear();
  if (!dir.empty()) dir = FindFileCaseInsensitive(dir);
  auto f = std::make_shared<Find>();
  WIN32_FIND_DATAA d;
  // Without wildcards a single lookup is enough and no directory is read.
  if (mask.find_first_of("*?") == std::string::npos) {
    std::string full = FindFileCaseInsensitive(p);
    if (!mask.empty() && Fill(DirName(full), BaseName(full), d)) f->entries.push_back(d);
  } else {
    if (mask == "*.*") mask = "*";  // as in Win32: also names without a dot
    DIR* dh = opendir(dir.empty() ? "." : dir.c_str());
    if (!dh) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(dh)) names.push_back(e->d_name);
    closedir(dh);
    // Deterministic order: "." and ".." first, then by name ignoring case.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      bool da = a == "." || a == "..", db = b == "." || b == "..";
      if (da != db) return da;
      int c = CompareNoCase(a, b);
      // Names that differ in case alone compare equal above; the exact comparison gives them a
      // fixed order.
      return c != 0 ? c < 0 : a < b;
    });
    auto pl = Letters(mask);
    for (auto& n : names)
      if (Match(pl, 0, Letters(n), 0) && Fill(dir, n, d)) f->entries.push_back(d);
  }
  if (f->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = f->entries[0];
  // Entry 0 has just been delivered.
  f->next = 1;
  return AddObject(f);
}

BOOL WINAPI FindNextFileA(HANDLE h, LPWIN32_FIND_DATAA data) {
  auto f = GetObject<Find>(h, KernelObject::kFind);
  if (!f) return FALSE;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The normal end of a search: callers tell it from a failure by ERROR_NO_MORE_FILES.
  if (f->next >= f->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = f->entries[f->next++];
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE h) {
  // Checking the kind first keeps FindClose from removing a handle of another kind.
  if (!GetObject<Find>(h, KernelObject::kFind)) return FALSE;
  KernelObjects().Remove(h);
  return TRUE;
}
