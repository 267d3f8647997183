/*
 * Keeps periods within 64-bit milliseconds by computing in 128 bits and clamping the result
 * through Saturate. Once a period has been clamped the excess is lost, so subtracting what was
 * added need not restore the old value.
 */
#include <ostk/os_time_period.h>

#include <limits>

#include "clock.h"

namespace ostk::detail {

int64_t Saturate(__int128 v) {
  constexpr int64_t lo = std::numeric_limits<int64_t>::min();
  constexpr int64_t hi = std::numeric_limits<int64_t>::max();
  if (v < lo) return lo;
  if (v > hi) return hi;
  return static_cast<int64_t>(v);
}

}  // namespace ostk::detail

using ostk::detail::Saturate;

os_time_period os_time_period::from_milliseconds(int64_t ms) {
  os_time_period p;
  p.m_ms = ms;
  return p;
}

void os_time_period::time_period(long days, long hours, long minutes, long seconds, long milliseconds) {
  // The sum is exact and clamped only at the end, so large fields of opposite sign can still
  // cancel out.
  __int128 sum = static_cast<__int128>(days) * kMsPerDay;
  sum += static_cast<__int128>(hours) * kMsPerHour;
  sum += static_cast<__int128>(minutes) * kMsPerMinute;
  sum += static_cast<__int128>(seconds) * kMsPerSecond;
  sum += milliseconds;
  m_ms = Saturate(sum);
}

os_time_period os_time_period::operator-() const {
  // The minimum has no positive counterpart in 64 bits, so its negation becomes the maximum.
  return from_milliseconds(Saturate(-static_cast<__int128>(m_ms)));
}

os_time_period& os_time_period::operator+=(const os_time_period& other) {
  m_ms = Saturate(static_cast<__int128>(m_ms) + other.m_ms);
  return *this;
}

os_time_period& os_time_period::operator-=(const os_time_period& other) {
  m_ms = Saturate(static_cast<__int128>(m_ms) - other.m_ms);
  return *this;
}
