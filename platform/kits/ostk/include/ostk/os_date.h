// A calendar date of the Gregorian calendar, years 1 to 9999. A date built from
// fields that name no day (30 February, month 13, year 0) is kept as given but
// is not valid; arithmetic on an invalid date, or arithmetic leaving the range,
// gives an invalid date. A default date is invalid.
#pragma once

#include <compare>

class os_date {
 public:
  static constexpr long kMinYear = 1;
  static constexpr long kMaxYear = 9999;

  os_date() = default;
  os_date(long month, long day, long year) { date(month, day, year); }
  // The current local date from the platform clock.
  static os_date today();
  // Days since 1 January 1970 (negative before it) and back.
  static os_date from_day_number(long days);
  long day_number() const;

  void date(long month, long day, long year) {
    m_year = year;
    m_month = month;
    m_day = day;
  }

  long year() const { return m_year; }
  long month() const { return m_month; }
  long day() const { return m_day; }
  // 0 for Sunday to 6 for Saturday; -1 for an invalid date.
  long day_of_week() const;

  bool is_valid() const;
  static bool is_leap_year(long year);
  // 0 for a month outside 1 to 12.
  static long days_in_month(long month, long year);

  os_date& operator+=(long days);
  os_date& operator-=(long days);
  friend os_date operator+(os_date d, long days) { return d += days; }
  friend os_date operator-(os_date d, long days) { return d -= days; }
  // Days from b to a; 0 when either is invalid.
  friend long operator-(const os_date& a, const os_date& b);

  friend bool operator==(const os_date&, const os_date&) = default;
  friend auto operator<=>(const os_date&, const os_date&) = default;

 private:
  // Field order gives the calendar order.
  long m_year = 0;
  long m_month = 0;
  long m_day = 0;
};
