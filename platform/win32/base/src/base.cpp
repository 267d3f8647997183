/*
 * Supplies a set of Win32 base calls (last error, MulDiv, rectangle and GUID helpers) together
 * with the hooks that tests use to control time and failures. The rectangle calls build on
 * IsRectEmpty and SetRectEmpty: a combining call with no area to return stores an all-zero
 * rectangle and returns FALSE. The clock functions share one virtual millisecond counter, so
 * elapsed time and wall time advance together once the virtual clock is on. Forced failures sit in
 * a map behind one mutex, and an API asks ShouldFail at its start to learn whether it must fail
 * this time.
 */
#include <windows.h>

#include <kest/hooks.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

// --- last error ------------------------------------------------------------------
static thread_local DWORD t_lastError = 0;
// The value is per thread, so a failing call on one thread cannot disturb what another thread
// reads.
DWORD WINAPI GetLastError() { return t_lastError; }
void WINAPI SetLastError(DWORD e) { t_lastError = e; }

// --- arithmetic ------------------------------------------------------------------
int WINAPI MulDiv(int a, int b, int c) {
  // -1 is also a legitimate quotient, so a caller cannot tell the two apart from the result alone.
  if (c == 0) return -1;
  // The product of two 32-bit values always fits in 64 bits; the extreme is 2^62.
  int64_t p = static_cast<int64_t>(a) * b;
  bool neg = (p < 0) != (c < 0);
  uint64_t up = p < 0 ? static_cast<uint64_t>(-p) : static_cast<uint64_t>(p);
  uint64_t uc = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
  // Adding half the divisor to the magnitude rounds halves away from zero: -5*1/2 gives (5 + 1) /
  // 2 = 3, and the sign is put back afterwards.
  uint64_t q = (up + uc / 2) / uc;
  // The negative side reaches one further, to 2^31. 0x40000000*4/2 is 0x80000000, which only a
  // negative result could hold.
  if (q > 0x7fffffffULL + (neg ? 1 : 0)) return -1;
  return neg ? -static_cast<int64_t>(q) : static_cast<int>(q);
}

// --- rectangles ------------------------------------------------------------------
BOOL WINAPI SetRect(LPRECT r, int l, int t, int rt, int b) {
  if (!r) return FALSE;
  r->left = l; r->top = t; r->right = rt; r->bottom = b;
  return TRUE;
}
BOOL WINAPI SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL WINAPI CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
// Null and inverted rectangles count as empty too, not just those of zero width or height.
BOOL WINAPI IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL WINAPI PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx; r->right += dx; r->top += dy; r->bottom += dy;
  return TRUE;
}
BOOL WINAPI InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx; r->right += dx; r->top -= dy; r->bottom += dy;
  return TRUE;
}
BOOL WINAPI IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // The result is built in a local, so d may be the same rectangle as a or b.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(d);
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL WINAPI UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // Empty inputs are left out, or a zero-width rectangle far away would stretch the result.
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    SetRectEmpty(d);
    return FALSE;
  }
  if (ea) { *d = *b; return TRUE; }
  if (eb) { *d = *a; return TRUE; }
  RECT r{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
         std::max(a->bottom, b->bottom)};
  *d = r;
  return TRUE;
}
BOOL WINAPI SubtractRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  RECT r = *a;
  RECT i;
  if (IntersectRect(&i, a, b)) {
    // A strip is cut off only when the overlap spans the full height or width and touches an edge,
    // since otherwise the rest is no rectangle and a is returned whole. {0,0,10,10} minus
    // {5,0,20,10} overlaps in {5,0,10,10}, so right becomes 5.
    if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  if (IsRectEmpty(&r)) {
    SetRectEmpty(d);
    return FALSE;
  }
  *d = r;
  return TRUE;
}

// --- GUIDs -----------------------------------------------------------------------
BOOL IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
// Byte order in memory decides, which is consistent enough for sorted containers but is not the
// numeric order of the fields.
bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

// --- hooks -----------------------------------------------------------------------
namespace kest {
namespace {
std::atomic<bool> g_virtual{false};
std::atomic<uint64_t> g_virtualMs{0};
std::atomic<int64_t> g_virtualWallStart{946684800000LL};  // 2000-01-01 00:00 UTC
std::atomic<bool> g_fixedOffset{false};
std::atomic<int> g_offsetMinutes{0};
std::mutex g_failLock;
// Built on first use; callers hold g_failLock while they use the reference.
std::map<std::string, int>& FailMap() {
  static std::map<std::string, int> m;
  return m;
}
const auto g_start = std::chrono::steady_clock::now();
}  // namespace

void UseVirtualClock(bool on) { g_virtual = on; }
bool IsVirtualClock() { return g_virtual; }
uint64_t ClockMs() {
  if (g_virtual) return g_virtualMs;
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count());
}
void AdvanceClock(uint64_t ms) { g_virtualMs += ms; }
int64_t WallTimeMs() {
  if (g_virtual) return g_virtualWallStart + static_cast<int64_t>(g_virtualMs.load());
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
// Stores the start so that start plus elapsed equals ms now; with 250 ms already elapsed, ms - 250
// is kept.
void SetVirtualWallTime(int64_t ms) { g_virtualWallStart = ms - static_cast<int64_t>(g_virtualMs.load()); }
int LocalUtcOffsetMinutes(int64_t ms) {
  if (g_fixedOffset) return g_offsetMinutes;
  time_t t = static_cast<time_t>(ms / 1000);
  struct tm lt;
  localtime_r(&t, &lt);
  return static_cast<int>(lt.tm_gmtoff / 60);
}
void SetLocalUtcOffsetMinutes(int minutes) {
  // The offset is stored before the flag, so a reader that sees the flag also finds the new
  // offset.
  g_offsetMinutes = minutes;
  g_fixedOffset = true;
}

void ForceFailure(const std::string& api, int count) {
  std::lock_guard<std::mutex> g(g_failLock);
  FailMap()[api] = count;
}
void ClearForcedFailures() {
  std::lock_guard<std::mutex> g(g_failLock);
  FailMap().clear();
}
bool ShouldFail(const char* api) {
  std::lock_guard<std::mutex> g(g_failLock);
  auto& m = FailMap();
  if (m.empty()) return false;
  auto it = m.find(api);
  if (it == m.end() || it->second == 0) return false;
  // A positive count is used up one call at a time and stays in the map at 0, which means no
  // failure. A negative count is never reduced and fails until it is cleared or replaced.
  if (it->second > 0) --it->second;
  return true;
}

bool IsHeadless() {
  const char* h = std::getenv("KEST_HEADLESS");
  // An empty value or "0" does not force a display; it only leaves the decision to DISPLAY.
  if (h && *h && std::strcmp(h, "0") != 0) return true;
  const char* d = std::getenv("DISPLAY");
  return !d || !*d;
}
}  // namespace kest
