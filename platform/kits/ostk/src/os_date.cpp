/*
 * Converts between calendar fields and a day count, and does the date arithmetic on that count.
 * Adding days turns the fields into a day number, adds, and turns the sum back into fields. An
 * invalid start or a result outside the supported years collapses to the default date, so the
 * original fields are lost.
 */
#include <ostk/os_date.h>

#include <limits>

#include "clock.h"

namespace {

// Days since 1 January 1970 of a proleptic Gregorian date (fields in range).
long DaysFromCivil(long y, long m, long d) {
  // Years are counted from 1 March here, so a leap day comes last; January and February belong to
  // the year before.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;                                   // 0..399
  const long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // 0..365
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // 0..146096
  // 719468 is the number of days from 1 March of year 0 to 1 January 1970.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, long& y, long& m, long& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // Removes the leap days before dividing by 365. The last term matters on the final day of an
  // era: 146096 gives 145999 / 365 = 399, where 146000 would give 400.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

const long kFirstDay = DaysFromCivil(os_date::kMinYear, 1, 1);
const long kLastDay = DaysFromCivil(os_date::kMaxYear, 12, 31);

}  // namespace

bool os_date::is_leap_year(long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

long os_date::days_in_month(long month, long year) {
  static const long kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

bool os_date::is_valid() const {
  return m_year >= kMinYear && m_year <= kMaxYear && m_day >= 1 &&
         m_day <= days_in_month(m_month, m_year);
}

long os_date::day_number() const {
  // An invalid date shares the result 0 with 1 January 1970, so callers must check is_valid() to
  // tell them apart.
  return is_valid() ? DaysFromCivil(m_year, m_month, m_day) : 0;
}

os_date os_date::from_day_number(long days) {
  os_date d;
  if (days < kFirstDay || days > kLastDay) return d;
  CivilFromDays(days, d.m_year, d.m_month, d.m_day);
  return d;
}

os_date os_date::today() { return from_day_number(ostk::detail::ReadLocalNow().day); }

long os_date::day_of_week() const {
  if (!is_valid()) return -1;
  const long n = day_number() + 4;  // 1 January 1970 was a Thursday
  return ((n % 7) + 7) % 7;
}

os_date& os_date::operator+=(long days) {
  if (!is_valid()) return *this = os_date();
  // Beyond this the result is out of range anyway; stops overflow of the sum.
  const long span = kLastDay - kFirstDay;
  if (days > span || days < -span) return *this = os_date();
  return *this = from_day_number(day_number() + days);
}

os_date& os_date::operator-=(long days) {
  // The smallest long has no positive counterpart, so negating it below would overflow.
  if (days == std::numeric_limits<long>::min()) return *this = os_date();
  return *this += -days;
}

long operator-(const os_date& a, const os_date& b) {
  if (!a.is_valid() || !b.is_valid()) return 0;
  return a.day_number() - b.day_number();
}
