/*
 * Fills a time of day from the clock or from summed fields, and counts it valid from midnight up
 * to but not including 24 hours.
 */
#include <ostk/os_time.h>

#include "clock.h"

os_time os_time::now() {
  os_time t;
  t.m_span = os_time_period::from_milliseconds(ostk::detail::ReadLocalNow().msOfDay);
  return t;
}

void os_time::time(long hour, long minute, long second, long millisecond) {
  m_span.time_period(0, hour, minute, second, millisecond);
}

bool os_time::is_valid() const {
  const int64_t ms = m_span.to_milliseconds();
  return ms >= 0 && ms < os_time_period::kMsPerDay;
}
