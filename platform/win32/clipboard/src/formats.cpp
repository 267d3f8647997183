// Registered clipboard formats: one table per process, in the shared library,
// so every module gets the same number for the same name.
#include <winclipboard.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr UINT kFirst = 0xC000;
// Numbers 0xC000 to 0xFFFF, which is 16384 names.
constexpr size_t kMaxFormats = 0x10000 - kFirst;
constexpr size_t kMaxName = 255;

struct Table {
  std::mutex lock;
  // The index plus kFirst is the format number, so names are only appended; removing or sorting
  // them would change numbers already handed out.
  std::vector<std::string> names;
};

Table& T() {
  static auto* t = new Table;
  return *t;
}

// Folds only the ASCII letters, so the result does not depend on the locale.
bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

UINT WINAPI RegisterClipboardFormatA(LPCSTR name) {
  if (!name || !*name || std::strlen(name) > kMaxName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Table& t = T();
  std::lock_guard<std::mutex> g(t.lock);
  // Search and append happen under one lock, so two threads registering the same new name get one
  // number.
  for (size_t i = 0; i < t.names.size(); ++i)
    if (SameIgnoringCase(t.names[i], name)) return kFirst + static_cast<UINT>(i);
  if (t.names.size() >= kMaxFormats) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  t.names.emplace_back(name);
  return kFirst + static_cast<UINT>(t.names.size() - 1);
}

int WINAPI GetClipboardFormatNameA(UINT format, LPSTR buf, int cch) {
  if (!buf || cch <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Table& t = T();
  std::lock_guard<std::mutex> g(t.lock);
  // The lower bound is tested first, because the unsigned subtraction would wrap for smaller
  // formats.
  if (format < kFirst || format - kFirst >= t.names.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string& s = t.names[format - kFirst];
  // One place is kept for the terminator: "LongerName" with cch 4 gives "Lon" and returns 3.
  size_t n = std::min(s.size(), static_cast<size_t>(cch - 1));
  std::memcpy(buf, s.data(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}
