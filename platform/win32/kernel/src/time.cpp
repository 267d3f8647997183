// Time: the tick count and the wall clock both come from the platform clock, so
// tests on the virtual clock see a fixed, advancing time.
#include <winbase.h>

#include <kest/hooks.h>

#include <ctime>

namespace {

// Converts between milliseconds since 1970, SYSTEMTIME calendar fields and FILETIME counts of 100
// ns since 1601. Two helpers turn dates into day counts and back, and the Win32 calls reach them
// through milliseconds. Local times come from adding the offset that the platform hook gives for a
// moment, and Sleep either moves the virtual clock or really waits.
constexpr int64_t kEpochDiff100ns = 116444736000000000LL;  // 1601-01-01 to 1970-01-01
constexpr int64_t kMsPerDay = 86400000LL;

// Counts years from March, so that a leap day is the last day of its year and month lengths follow
// one formula. 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080; 4 *
// 146097 + 135080 - 719468 is 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365, or the last day of a leap year would slip into
  // the next one: doe 1460 gives 1459 / 365 = 3, not 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

SYSTEMTIME FromUnixMs(int64_t ms) {
  // Rounds down rather than toward zero, so rest is never negative. For ms = -1 days is -1 and
  // rest is 86399999, the last millisecond of 1969-12-31.
  int64_t days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  int64_t rest = ms - days * kMsPerDay;
  int y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  // Adding 11 keeps the sum positive for days before 1970: day 0 gives 4, and day -1 gives 10 % 7
  // = 3, a Wednesday.
  st.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  st.wHour = static_cast<WORD>(rest / 3600000);
  st.wMinute = static_cast<WORD>(rest / 60000 % 60);
  st.wSecond = static_cast<WORD>(rest / 1000 % 60);
  st.wMilliseconds = static_cast<WORD>(rest % 1000);
  return st;
}

int64_t To100ns(const FILETIME* ft) {
  return static_cast<int64_t>((static_cast<uint64_t>(ft->dwHighDateTime) << 32) | ft->dwLowDateTime);
}
FILETIME From100ns(int64_t v) {
  return FILETIME{static_cast<DWORD>(static_cast<uint64_t>(v)), static_cast<DWORD>(static_cast<uint64_t>(v) >> 32)};
}

}  // namespace

DWORD WINAPI GetTickCount() { return static_cast<DWORD>(kest::ClockMs()); }

void WINAPI GetSystemTime(LPSYSTEMTIME st) {
  if (st) *st = FromUnixMs(kest::WallTimeMs());
}

void WINAPI GetLocalTime(LPSYSTEMTIME st) {
  if (!st) return;
  int64_t now = kest::WallTimeMs();
  *st = FromUnixMs(now + static_cast<int64_t>(kest::LocalUtcOffsetMinutes(now)) * 60000);
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME ft) {
  if (ft) *ft = From100ns(kest::WallTimeMs() * 10000 + kEpochDiff100ns);
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDays, and the leap test adds one day to February.
  // wDayOfWeek is neither checked nor used.
  if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > kDays[st->wMonth - 1] + (st->wMonth == 2 && IsLeap(st->wYear)) || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
  int64_t ms = days * kMsPerDay + st->wHour * 3600000LL + st->wMinute * 60000LL + st->wSecond * 1000LL +
               st->wMilliseconds;
  *ft = From100ns(ms * 10000 + kEpochDiff100ns);
  return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  // A count with the top bit set would turn negative as a signed 64-bit value, so it is refused.
  if (!ft || !st || (ft->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t v = To100ns(ft) - kEpochDiff100ns;
  // Also rounds down before 1970: v = -1 gives -1 ms, not 0.
  int64_t ms = v >= 0 ? v / 10000 : -((-v + 9999) / 10000);
  *st = FromUnixMs(ms);
  return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t v = To100ns(ft);
  int64_t ms = (v - kEpochDiff100ns) / 10000;
  *local = From100ns(v + static_cast<int64_t>(kest::LocalUtcOffsetMinutes(ms)) * 600000000LL);
  return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t v = To100ns(local);
  int64_t ms = (v - kEpochDiff100ns) / 10000;
  *ft = From100ns(v - static_cast<int64_t>(kest::LocalUtcOffsetMinutes(ms)) * 600000000LL);
  return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* a, const FILETIME* b) {
  uint64_t x = (static_cast<uint64_t>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
  uint64_t y = (static_cast<uint64_t>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
  return x < y ? -1 : x > y ? 1 : 0;
}

void WINAPI Sleep(DWORD ms) {
  if (kest::IsVirtualClock()) {
    kest::AdvanceClock(ms);
    return;
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // When a signal interrupts the wait, nanosleep stores the time left in ts, so the next round
  // waits only for the remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}
