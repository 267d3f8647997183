// A time of day, kept as the span since midnight. Components out of their usual
// range are added up ("0:90:00" is 1:30); a span outside one day is kept but is
// not a valid time of day.
#pragma once

#include <compare>
#include <cstdint>

#include <ostk/os_time_period.h>

class os_time {
 public:
  os_time() = default;  // midnight
  os_time(long hour, long minute, long second, long millisecond = 0) {
    time(hour, minute, second, millisecond);
  }
  // The current local time of day from the platform clock.
  static os_time now();

  void time(long hour, long minute, long second, long millisecond = 0);

  // The span since midnight in whole units.
  long to_hours() const { return m_span.to_hours(); }
  long to_minutes() const { return m_span.to_minutes(); }
  long to_seconds() const { return m_span.to_seconds(); }
  int64_t to_milliseconds() const { return m_span.to_milliseconds(); }
  // The clock fields.
  long hour() const { return to_hours(); }
  long minute() const { return to_minutes() % 60; }
  long second() const { return to_seconds() % 60; }
  long millisecond() const { return static_cast<long>(to_milliseconds() % 1000); }

  bool is_valid() const;

  // Span since midnight, and the span between two times.
  os_time_period since_midnight() const { return m_span; }
  friend os_time_period operator-(const os_time& a, const os_time& b) { return a.m_span - b.m_span; }

  friend bool operator==(const os_time&, const os_time&) = default;
  friend auto operator<=>(const os_time&, const os_time&) = default;

 private:
  os_time_period m_span;
};
