// Local wall-clock time split into a day number and the time of that day.
#pragma once

#include <cstdint>

namespace ostk::detail {

struct LocalNow {
  long day;          // days since 1 January 1970
  int64_t msOfDay;   // 0 .. one day
};

LocalNow ReadLocalNow();

// Saturating conversion of a wide sum into 64 bits.
int64_t Saturate(__int128 v);

}  // namespace ostk::detail
