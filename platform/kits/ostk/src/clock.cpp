/*
 * Reads the platform's UTC wall time, shifts it to local time and splits it into a day number and
 * the milliseconds of that day.
 */
#include "clock.h"

#include <kest/hooks.h>

#include <ostk/os_time_period.h>

namespace ostk::detail {

LocalNow ReadLocalNow() {
  const int64_t utc = kest::WallTimeMs();
  const int64_t local = utc + static_cast<int64_t>(kest::LocalUtcOffsetMinutes(utc)) * 60000;
  int64_t day = local / os_time_period::kMsPerDay;
  int64_t ms = local % os_time_period::kMsPerDay;
  // Division truncates toward zero, so -1 ms gives day 0 and -1; this turns it into day -1 and
  // 86399999.
  if (ms < 0) {
    ms += os_time_period::kMsPerDay;
    --day;
  }
  return {static_cast<long>(day), ms};
}

}  // namespace ostk::detail
