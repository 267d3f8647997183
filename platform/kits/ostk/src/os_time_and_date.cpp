/*
 * Does arithmetic on points in time by flattening date and time into one count of milliseconds
 * since 1970 and splitting the result again. The count is 128 bits wide, so adding even the
 * largest period cannot overflow it.
 */
#include <ostk/os_time_and_date.h>

#include "clock.h"

namespace {

__int128 TotalMs(const os_time_and_date& t) {
  return static_cast<__int128>(t.date().day_number()) * os_time_period::kMsPerDay +
         t.time().to_milliseconds();
}

}  // namespace

os_time_and_date os_time_and_date::now() {
  const auto n = ostk::detail::ReadLocalNow();
  os_time t;
  t.time(0, 0, 0, static_cast<long>(n.msOfDay));
  return os_time_and_date(t, os_date::from_day_number(n.day));
}

os_time_and_date& os_time_and_date::operator+=(const os_time_period& p) {
  if (!is_valid()) return *this = os_time_and_date();
  const __int128 total = TotalMs(*this) + p.to_milliseconds();
  __int128 day = total / os_time_period::kMsPerDay;
  __int128 ms = total % os_time_period::kMsPerDay;
  // Borrows a day for moments before 1970: -1800000 ms becomes day -1 at 84600000 ms, which is
  // 23:30.
  if (ms < 0) {
    ms += os_time_period::kMsPerDay;
    --day;
  }
  const os_date d = day < -(__int128(1) << 40) || day > (__int128(1) << 40)
                        ? os_date()
                        : os_date::from_day_number(static_cast<long>(day));
  // The date is checked before either field is changed, so date and time are replaced together.
  if (!d.is_valid()) return *this = os_time_and_date();
  m_date = d;
  m_time.time(0, 0, 0, static_cast<long>(ms));
  return *this;
}

os_time_period operator-(const os_time_and_date& a, const os_time_and_date& b) {
  if (!a.is_valid() || !b.is_valid()) return os_time_period();
  return os_time_period::from_milliseconds(ostk::detail::Saturate(TotalMs(a) - TotalMs(b)));
}
