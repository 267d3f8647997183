// A point in time: a date and a time of day. Adding a period carries across
// midnight into the date.
#pragma once

#include <compare>

#include <ostk/os_date.h>
#include <ostk/os_time.h>
#include <ostk/os_time_period.h>

class os_time_and_date {
 public:
  os_time_and_date() = default;  // invalid date, midnight
  os_time_and_date(const os_time& time, const os_date& date) : m_date(date), m_time(time) {}
  // The current local date and time from the platform clock.
  static os_time_and_date now();

  void time_and_date(const os_time& time, const os_date& date) {
    m_time = time;
    m_date = date;
  }
  os_date date() const { return m_date; }
  os_time time() const { return m_time; }

  bool is_valid() const { return m_date.is_valid() && m_time.is_valid(); }

  // Arithmetic on an invalid value, or leaving the date range, gives an invalid value.
  os_time_and_date& operator+=(const os_time_period& p);
  os_time_and_date& operator-=(const os_time_period& p) { return *this += -p; }
  friend os_time_and_date operator+(os_time_and_date t, const os_time_period& p) { return t += p; }
  friend os_time_and_date operator-(os_time_and_date t, const os_time_period& p) { return t -= p; }
  // The span from b to a; zero when either is invalid.
  friend os_time_period operator-(const os_time_and_date& a, const os_time_and_date& b);

  friend bool operator==(const os_time_and_date&, const os_time_and_date&) = default;
  friend auto operator<=>(const os_time_and_date&, const os_time_and_date&) = default;

 private:
  // Field order gives the calendar order.
  os_date m_date;
  os_time m_time;
};
