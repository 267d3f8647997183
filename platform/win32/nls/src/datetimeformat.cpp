// GetDateFormat and GetTimeFormat: picture substitution with a given date or
// time, or the current local time of the platform clock.
#include <winerror.h>
#include <winnls.h>

#include <kest/hooks.h>

#include <cstdio>
#include <string>

#include "localedata.h"
#include "nlsstate.h"
#include <kest/nlsdates.h>
#include <kest/utf.h>

namespace kest::nls {
namespace {

// Rounds towards minus infinity for a positive b, where C++ division rounds towards zero.
// FloorDiv(-1, 400) computes -400 / 400 = -1, so the remainders the callers take stay non-negative
// for dates before the epoch.
int64_t FloorDiv(int64_t a, int64_t b) { return (a >= 0 ? a : a - b + 1) / b; }

// Days since 1970-01-01 of a Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March 1, so January and February belong to the year before and the
  // leap day falls at the very end.
  y -= m <= 2;
  int64_t era = FloorDiv(y, 400);
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Counted from March, five months in a row span 153 days: April gives (153 * 1 + 2) / 5 = 31,
  // the days of March before it.
  unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 is 1970-01-01 on this scale: four eras give 584388,
  // the rest of that date 135080, and the result is 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  int64_t era = FloorDiv(z, 146097);
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. On the last day of an era, doe 146096, the sum
  // is 145999 and the year 399; without the final term it would be 146000 and give a year 400,
  // which belongs to the next era.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// m must be 1 to 12, since it indexes the table; the callers test the month before this call.
// February has 28 days in 1900 and 29 in 2000.
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

SYSTEMTIME CurrentLocalTime() {
  int64_t ms = kest::WallTimeMs();
  ms += static_cast<int64_t>(kest::LocalUtcOffsetMinutes(ms)) * 60000;
  int64_t days = FloorDiv(ms, 86400000);
  int64_t inDay = ms - days * 86400000;
  int y, m, d;
  CivilFromDays(days, y, m, d);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  // days % 7 can be as low as -6 before 1970, and adding 11 keeps the sum positive. Day 0 gives 11
  // % 7 = 4, which is Thursday when Sunday is 0.
  st.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  st.wHour = static_cast<WORD>(inDay / 3600000);
  st.wMinute = static_cast<WORD>(inDay / 60000 % 60);
  st.wSecond = static_cast<WORD>(inDay / 1000 % 60);
  st.wMilliseconds = static_cast<WORD>(inDay % 1000);
  return st;
}

// The month test must come before DaysInMonth, which would otherwise read outside its table.
// wDayOfWeek is not checked, because FormatDate works out the weekday from the date.
bool ValidDate(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysInMonth(st.wYear, st.wMonth);
}

bool ValidTime(const SYSTEMTIME& st) {
  return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

std::string Two(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// Copies quoted text and plain characters; hands each run of a picture letter to
// `field`. `letters` names the picture letters of this kind of picture.
template <typename Field, typename Literal>
void Walk(const std::string& pic, const char* letters, Field field, Literal literal) {
  size_t i = 0;
  while (i < pic.size()) {
    char c = pic[i];
    if (c == '\'') {
      ++i;
      if (i < pic.size() && pic[i] == '\'') {
        literal(std::string(1, '\''));
        ++i;
        continue;
      }
      std::string text;
      // Inside quotes a doubled quote stands for one, so 'o''clock' comes out as o'clock. Text
      // without a closing quote runs to the end of the picture.
      while (i < pic.size()) {
        if (pic[i] == '\'') {
          if (i + 1 < pic.size() && pic[i + 1] == '\'') {
            text += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += pic[i++];
      }
      literal(text);
      continue;
    }
    if (std::string(letters).find(c) != std::string::npos) {
      size_t n = 1;
      while (i + n < pic.size() && pic[i + n] == c) ++n;
      field(c, n);
      i += n;
      continue;
    }
    // The UTF-8 bytes of a non-ASCII character pass through here one at a time. None of them can
    // equal a picture letter or a quote, so the character arrives whole in the output.
    literal(std::string(1, c));
    ++i;
  }
}

std::string FormatDate(const LocaleData& l, const SYSTEMTIME& st, const std::string& pic) {
  std::string out;
  int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay);
  // Day 0 gives 10 % 7 = 3, Thursday counted from Monday, which is the order of the name tables.
  int weekday = static_cast<int>(((days % 7) + 10) % 7);  // 0 Monday
  Walk(
      pic, "dMyg",
      [&](char c, size_t n) {
        switch (c) {
          case 'd':
            if (n == 1) out += std::to_string(st.wDay);
            else if (n == 2) out += Two(st.wDay);
            else if (n == 3) out += l.abbrevDays[weekday];
            else out += l.days[weekday];
            break;
          case 'M':
            if (n == 1) out += std::to_string(st.wMonth);
            else if (n == 2) out += Two(st.wMonth);
            else if (n == 3) out += l.abbrevMonths[st.wMonth - 1];
            else out += l.months[st.wMonth - 1];
            break;
          case 'y':
            // The year 2007 gives 7 for y, 07 for yy and 2007 for three or more letters.
            if (n == 1) out += std::to_string(st.wYear % 100);
            else if (n == 2) out += Two(st.wYear % 100);
            else out += std::to_string(st.wYear);
            break;
          default:
            out += l.era;
            break;
        }
      },
      [&](const std::string& s) { out += s; });
  return out;
}

std::string FormatTime(const LocaleData& l, const SYSTEMTIME& st, const std::string& pic, DWORD flags) {
  std::string out;
  // The length of out right after the last written field; cutting back to it removes the literals
  // added since.
  size_t lastFieldEnd = 0;
  bool anyField = false;
  bool skipLiterals = false;  // after a dropped field that had no field before it
  bool noMinutes = flags & TIME_NOMINUTESORSECONDS;
  bool noSeconds = noMinutes || (flags & TIME_NOSECONDS);
  bool noMarker = flags & TIME_NOTIMEMARKER;
  bool force24 = flags & TIME_FORCE24HOURFORMAT;
  const char* marker = st.wHour < 12 ? l.am : l.pm;
  Walk(
      pic, "hHmst",
      [&](char c, size_t n) {
        // With "h:mm:ss tt" at 14:05:09 and TIME_NOSECONDS, out is "2:05:" when the s run arrives,
        // is cut back to "2:05" and then gets " PM".
        bool drop = (c == 'm' && noMinutes) || (c == 's' && noSeconds) || (c == 't' && noMarker);
        if (drop) {
          // A dropped field takes the separator before it along.
          if (anyField) out.resize(lastFieldEnd);
          else {
            // With no field before it, the text so far goes, and literals are skipped up to the
            // next written field: "tt h:mm" without the marker starts at the hour, not with a
            // space.
            out.clear();
            skipLiterals = true;
          }
          return;
        }
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        int hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
        switch (c) {
          case 'h':
            if (force24) out += n == 1 ? std::to_string(st.wHour) : Two(st.wHour);
            else out += n == 1 ? std::to_string(hour12) : Two(hour12);
            break;
          case 'H': out += n == 1 ? std::to_string(st.wHour) : Two(st.wHour); break;
          case 'm': out += n == 1 ? std::to_string(st.wMinute) : Two(st.wMinute); break;
          case 's': out += n == 1 ? std::to_string(st.wSecond) : Two(st.wSecond); break;
          default: {
            std::string m = marker;
            if (n == 1 && !m.empty()) {
              // The first character of the designator, whole in UTF-8.
              size_t i = 0;
              char32_t cp;
              // i ends as the byte length of the first character: 午前 is cut to 午, three bytes.
              // Cutting after one byte would leave broken UTF-8.
              DecodeUtf8(reinterpret_cast<const unsigned char*>(m.data()), m.size(), i, cp);
              m.resize(i);
            }
            out += m;
            break;
          }
        }
        anyField = true;
        skipLiterals = false;
        lastFieldEnd = out.size();
      },
      [&](const std::string& s) {
        if (!skipLiterals) out += s;
      });
  return out;
}

bool DateFlagsOk(DWORD flags, bool havePicture) {
  const DWORD known = DATE_SHORTDATE | DATE_LONGDATE | DATE_USE_ALT_CALENDAR | DATE_YEARMONTH | DATE_LTRREADING |
                      DATE_RTLREADING | LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP;
  if (flags & ~known) return false;
  DWORD kinds = flags & (DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH);
  if (havePicture && kinds) return false;
  // Clearing the lowest set bit leaves something only when two or more bits were set.
  if (kinds & (kinds - 1)) return false;  // more than one kind
  if ((flags & DATE_LTRREADING) && (flags & DATE_RTLREADING)) return false;
  return true;
}

bool TimeFlagsOk(DWORD flags) {
  const DWORD known = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT |
                      LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP;
  return (flags & ~known) == 0;
}

// Shared checks and formatting of the A and W calls; false with the last error set.
bool DateText(LCID lcid, DWORD flags, const SYSTEMTIME* date, const std::string* picture, std::string& out) {
  const LocaleData* l = FindLocale(lcid);
  if (!l) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!DateFlagsOk(flags, picture != nullptr)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  SYSTEMTIME st = date ? *date : CurrentLocalTime();
  if (!ValidDate(st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // A caller's picture comes first, and with neither a picture nor a kind flag the short date is
  // used.
  std::string pic = picture              ? *picture
                    : (flags & DATE_LONGDATE) ? l->longDate
                    : (flags & DATE_YEARMONTH) ? l->yearMonth
                                               : l->shortDate;
  out = FormatDate(*l, st, pic);
  return true;
}

// Makes the same checks in the same order as DateText but looks at the time fields only, so the
// date fields may hold anything.
bool TimeText(LCID lcid, DWORD flags, const SYSTEMTIME* time, const std::string* picture, std::string& out) {
  const LocaleData* l = FindLocale(lcid);
  if (!l) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!TimeFlagsOk(flags)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  SYSTEMTIME st = time ? *time : CurrentLocalTime();
  if (!ValidTime(st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  out = FormatTime(*l, st, picture ? *picture : std::string(l->timeFormat), flags);
  return true;
}

// A count of 0 asks for the needed size, so the buffer may be null then. The callers test this
// before formatting, so this error wins over a bad locale or flag.
bool BufferOk(const void* buf, int cch) {
  if (cch < 0 || (cch > 0 && !buf)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

std::u16string Wide(const std::string& s) { return Utf8ToUtf16(s); }
std::string Narrow(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return Utf16ToUtf8(s, n);
}

}  // namespace
}  // namespace kest::nls

namespace kest {

// Accepts the years 100 to 9999 instead of ValidDate's range. Failure shows only in the result: no
// last error is set here, and out stays untouched. Asking for neither part gives true and an empty
// text.
bool FormatShortDateAndTime(LCID lcid, const SYSTEMTIME& st, bool withDate, bool withTime, std::string& out) {
  const nls::LocaleData* l = nls::FindLocale(lcid);
  if (!l) return false;
  bool dateOk = st.wYear >= 100 && st.wYear <= 9999 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
                st.wDay <= nls::DaysInMonth(st.wYear, st.wMonth);
  if ((withDate && !dateOk) || (withTime && !nls::ValidTime(st))) return false;
  out.clear();
  if (withDate) out = nls::FormatDate(*l, st, l->shortDate);
  if (withTime) {
    if (!out.empty()) out += ' ';
    out += nls::FormatTime(*l, st, l->timeFormat, 0);
  }
  return true;
}

}  // namespace kest

using namespace kest::nls;

int WINAPI GetDateFormatA(LCID lcid, DWORD flags, const SYSTEMTIME* date, LPCSTR picture, LPSTR buf, int cch) {
  if (!BufferOk(buf, cch)) return 0;
  // A null picture selects the locale's own, while an empty one gives an empty text. The copy
  // cannot tell them apart, so DateText gets a null pointer for the first case.
  std::string pic = picture ? picture : "";
  std::string out;
  if (!DateText(lcid, flags, date, picture ? &pic : nullptr, out)) return 0;
  // The text goes out as UTF-8 bytes and is counted in bytes with the terminator, so "März" needs
  // 6.
  return CopyOut(out, buf, cch);
}

int WINAPI GetTimeFormatA(LCID lcid, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR buf, int cch) {
  if (!BufferOk(buf, cch)) return 0;
  std::string pic = picture ? picture : "";
  std::string out;
  if (!TimeText(lcid, flags, time, picture ? &pic : nullptr, out)) return 0;
  return CopyOut(out, buf, cch);
}

// Formatting runs in UTF-8: the picture is converted on the way in and the result on the way out,
// so cch and the returned count are in UTF-16 units.
int WINAPI GetDateFormatW(LCID lcid, DWORD flags, const SYSTEMTIME* date, LPCWSTR picture, LPWSTR buf, int cch) {
  if (!BufferOk(buf, cch)) return 0;
  std::string pic = picture ? Narrow(picture) : "";
  std::string out;
  if (!DateText(lcid, flags, date, picture ? &pic : nullptr, out)) return 0;
  return CopyOut(Wide(out), buf, cch);
}

int WINAPI GetTimeFormatW(LCID lcid, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR buf, int cch) {
  if (!BufferOk(buf, cch)) return 0;
  std::string pic = picture ? Narrow(picture) : "";
  std::string out;
  if (!TimeText(lcid, flags, time, picture ? &pic : nullptr, out)) return 0;
  return CopyOut(Wide(out), buf, cch);
}
