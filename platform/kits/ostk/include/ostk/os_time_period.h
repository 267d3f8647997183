// A signed span of time with millisecond resolution. Construction saturates at
// the representable bounds instead of overflowing, so periods built from
// arbitrary entered numbers stay well defined.
#pragma once

#include <compare>
#include <cstdint>

class os_time_period {
 public:
  static constexpr int64_t kMsPerSecond = 1000;
  static constexpr int64_t kMsPerMinute = 60 * kMsPerSecond;
  static constexpr int64_t kMsPerHour = 60 * kMsPerMinute;
  static constexpr int64_t kMsPerDay = 24 * kMsPerHour;

  os_time_period() = default;
  os_time_period(long days, long hours, long minutes, long seconds, long milliseconds = 0) {
    time_period(days, hours, minutes, seconds, milliseconds);
  }
  static os_time_period from_milliseconds(int64_t ms);

  void time_period(long days, long hours, long minutes, long seconds, long milliseconds = 0);

  // The whole span in each unit, truncated toward zero.
  long to_days() const { return static_cast<long>(m_ms / kMsPerDay); }
  long to_hours() const { return static_cast<long>(m_ms / kMsPerHour); }
  long to_minutes() const { return static_cast<long>(m_ms / kMsPerMinute); }
  long to_seconds() const { return static_cast<long>(m_ms / kMsPerSecond); }
  int64_t to_milliseconds() const { return m_ms; }

  bool is_zero() const { return m_ms == 0; }

  os_time_period operator-() const;
  os_time_period& operator+=(const os_time_period& other);
  os_time_period& operator-=(const os_time_period& other);
  friend os_time_period operator+(os_time_period a, const os_time_period& b) { return a += b; }
  friend os_time_period operator-(os_time_period a, const os_time_period& b) { return a -= b; }

  friend bool operator==(const os_time_period&, const os_time_period&) = default;
  friend auto operator<=>(const os_time_period&, const os_time_period&) = default;

 private:
  int64_t m_ms = 0;
};
