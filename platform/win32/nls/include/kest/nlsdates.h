// The locale's short date and time of day for the automation conversions, which
// cover the years 100 to 9999 (GetDateFormat starts at 1601).
#pragma once

#include <wintypes.h>

#include <string>

namespace kest {

// Writes the date in the locale's short-date picture and/or the time in its time
// picture, joined by one blank. False for a locale missing from the table or an
// impossible date or time.
bool FormatShortDateAndTime(LCID lcid, const SYSTEMTIME& st, bool withDate, bool withTime, std::string& out);

}  // namespace kest
