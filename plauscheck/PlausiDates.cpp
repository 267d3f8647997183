// Dates, times, dates with times and time periods.
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "OleDateTime.h"
#include "PlausiCore.h"

namespace {

constexpr const char* kTimeReadDate = "20.10.95 ";

// An entry the national-language formatter gives back unchanged, used as its
// own picture: digits, blanks and punctuation, but no letter and no quote.
bool IsPlainEntry(const CString& text) {
  for (const char* p = text.GetString(); *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // The unsigned copy makes bytes from 0x80 up compare as large numbers; as signed characters
    // they would be negative and slip past this test.
    if (c >= 0x80 || c == '\'' || (c < ' ')) return false;
    // Setting bit 0x20 folds capitals onto small letters, so one range covers both: 'M' (0x4D)
    // becomes 'm' (0x6D), while '@' and '[' land just outside the range.
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return false;
  }
  return true;
}

bool TakeOutput(int rc, const char* buf, CString* out) {
  // The Windows formatters return 0 on failure, also when the buffer is too small, and then the
  // output must not be used.
  if (rc <= 0) return false;
  *out = buf;
  return true;
}

// A field of a period text read as the run-time library reads a decimal
// integer (blanks, a sign, digits up to the first other character; 0 without
// digits), refused when it leaves the 32-bit range.
bool ReadPeriodField(const std::string& s, long* out) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Checked at each digit, so the 64-bit sum cannot overflow however long the field is. The
    // limit is one above the largest positive value to let -2147483648 through; a positive
    // 2147483648 is refused after the sign is applied.
    if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<long>(v);
  return true;
}

// The fourteen-digit form of a period, and whether its fields fit it.
bool PeriodText(const os_time_period& p, std::string* out) {
  const long days = p.to_days();
  // A year counts as 364 days, exactly 52 weeks, so that years, weeks and days divide without a
  // rest. 381 days give 1 year, 17 days left, and from these 2 weeks and 3 days.
  const long years = days / 364;
  const long r = days - 364 * years;
  const long weeks = r / 7;
  const long dleft = r - 7 * weeks;
  // Each smaller field is the period's total in that unit less what the next larger total already
  // covers.
  const long hours = p.to_hours() - 24 * p.to_days();
  const long minutes = p.to_minutes() - 60 * p.to_hours();
  const long seconds = p.to_seconds() - 60 * p.to_minutes();
  char buf[128];
  // The widths are minimums: short numbers are padded with blanks, which the loop below turns into
  // zeros, and a year of five digits makes the text longer than 14.
  int n = std::snprintf(buf, sizeof buf, "%4ld%2ld%2ld%2ld%2ld%2ld", years, weeks, dleft, hours, minutes, seconds);
  for (int i = 0; i < n && i < 14; ++i)
    if (buf[i] == ' ') buf[i] = '0';
  out->assign(buf, static_cast<size_t>(n < 14 ? n : 14));
  return n <= 14;
}

}  // namespace

long YPlausiCore::ConvertDate(CString* text, os_date* value, BOOL toText) {
  if (toText) {
    YOleDateTime dt;
    dt.SetDateTime(static_cast<int>(value->year()), static_cast<int>(value->month()),
                   static_cast<int>(value->day()), 0, 0, 0);
    *text = dt.Format(YOleDateTime::kDateAndTime, LOCALE_USER_DEFAULT);
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  if (text->IsEmpty()) return PLAUSI_OK;
  YOleDateTime dt;
  if (!dt.ParseDateTime(*text, YOleDateTime::kDateOnly, LOCALE_USER_DEFAULT)) {
    m_strLastError = dt.Format(YOleDateTime::kDateOnly, LOCALE_USER_DEFAULT);
    return PLAUSI_E_DATE;
  }
  // An entry with words would be taken as a picture and spliced with today's
  // date: such entries come back as the date read.
  CString out;
  char buf[200];
  if (IsPlainEntry(*text)) {
    // Without a date the formatter takes today's, but a picture with no letters has no place to
    // put it, so "20.10.95" comes back as typed.
    if (!TakeOutput(GetDateFormatA(m_lcid, 0, nullptr, *text, buf, sizeof buf), buf, &out)) return PLAUSI_E_DATE;
  } else {
    out = YOleDateTime::ShortDate(m_lcid, dt.GetYear(), dt.GetMonth(), dt.GetDay());
    if (out.IsEmpty()) return PLAUSI_E_DATE;
  }
  // Stored last, once the text for the user is certain. The order here is month, day, year, unlike
  // in SetDateTime.
  value->date(dt.GetMonth(), dt.GetDay(), dt.GetYear());
  *text = out;
  m_strLastError.Empty();
  return PLAUSI_OK;
}

long YPlausiCore::ConvertTime(CString* text, os_time* value, BOOL toText) {
  if (toText) {
    YOleDateTime dt;
    // 30 December 1899 is day zero of OLE dates, so dt holds nothing but the time of day.
    dt.SetDateTime(1899, 12, 30, static_cast<int>(value->to_hours()), static_cast<int>(value->to_minutes() % 60),
                   static_cast<int>(value->to_seconds() % 60));
    *text = dt.Format(YOleDateTime::kDateAndTime, LOCALE_USER_DEFAULT);
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  YOleDateTime dt;
  // A fixed date is put in front so that the parser sees a date and a time; only hour, minute and
  // second are taken from the result.
  CString full = CString(kTimeReadDate) + *text;
  if (!dt.ParseDateTime(full, YOleDateTime::kTimeOnly, LOCALE_USER_DEFAULT)) {
    m_strLastError = dt.Format(YOleDateTime::kDateOnly, LOCALE_USER_DEFAULT);
    return PLAUSI_E_TIME;
  }
  CString out;
  char buf[200];
  bool ok;
  if (IsPlainEntry(*text)) {
    // As with dates, a picture without letters comes back as typed, whatever the current time is.
    ok = TakeOutput(GetTimeFormatA(m_lcid, 0, nullptr, *text, buf, sizeof buf), buf, &out);
  } else {
    SYSTEMTIME st = dt.AsSystemTime();
    st.wYear = 2000, st.wMonth = 1, st.wDay = 1;  // any date the formatter takes; only the time is written
    ok = TakeOutput(GetTimeFormatA(m_lcid, 0, &st, nullptr, buf, sizeof buf), buf, &out);
  }
  if (!ok) {
    m_strLastError = dt.Format(YOleDateTime::kTimeOnly, LOCALE_USER_DEFAULT);
    return PLAUSI_E_TIME;
  }
  value->time(dt.GetHour(), dt.GetMinute(), dt.GetSecond(), 0);
  *text = out;
  m_strLastError.Empty();
  return PLAUSI_OK;
}

long YPlausiCore::ConvertDateTime(CString* text, os_time_and_date* value, BOOL toText) {
  if (toText) {
    const os_date d = value->date();
    const os_time t = value->time();
    YOleDateTime dt;
    dt.SetDateTime(static_cast<int>(d.year()), static_cast<int>(d.month()), static_cast<int>(d.day()),
                   static_cast<int>(t.to_hours()), static_cast<int>(t.to_minutes() % 60),
                   static_cast<int>(t.to_seconds() % 60));
    *text = dt.Format(YOleDateTime::kDateAndTime, LOCALE_USER_DEFAULT);
    return PLAUSI_OK;
  }
  if (text->IsEmpty()) return PLAUSI_OK;
  YOleDateTime dt;
  if (!dt.ParseDateTime(*text, YOleDateTime::kDateAndTime, LOCALE_USER_DEFAULT)) return PLAUSI_E_DATETIME;
  char buf[200];
  // Only success or failure counts here and the output is dropped. The text shown is formatted
  // from dt below, so it has the same form as a stored value turned into text.
  if (GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, *text, buf, sizeof buf) <= 0) {
    m_strLastError = dt.Format(YOleDateTime::kDateAndTime, LOCALE_USER_DEFAULT);
    return PLAUSI_E_DATETIME;
  }
  value->time_and_date(os_time(dt.GetHour(), dt.GetMinute(), dt.GetSecond(), 0),
                       os_date(dt.GetMonth(), dt.GetDay(), dt.GetYear()));
  *text = dt.Format(YOleDateTime::kDateAndTime, LOCALE_USER_DEFAULT);
  m_strLastError.Empty();
  return PLAUSI_OK;
}

long YPlausiCore::ConvertTimePeriod(CString* text, os_time_period* value, BOOL toText) {
  if (toText) {
    // Hours need no test of their own, since to_minutes counts them too. A zero period is shown as
    // an empty text, and an empty text is read back as zero.
    if (value->to_days() == 0 && value->to_minutes() == 0 && value->to_seconds() == 0) {
      text->Empty();
      return PLAUSI_OK;
    }
    std::string s;
    PeriodText(*value, &s);
    *text = CString(s.c_str(), static_cast<int>(s.size()));
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  if (text->IsEmpty()) {
    value->time_period(0, 0, 0, 0, 0);
    return PLAUSI_OK;
  }
  const std::string s(text->GetString(), static_cast<size_t>(text->GetLength()));
  // A field that starts past the end is empty and reads as 0, so short entries are allowed: "0001"
  // is one year. The test also keeps substr from throwing.
  auto field = [&](size_t from, size_t count) { return from < s.size() ? s.substr(from, count) : std::string(); };
  long years = 0, weeks = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
  // "00010203040506" reads as 1 year, 2 weeks, 3 days, 4 hours, 5 minutes and 6 seconds. The
  // seconds take all that is left from position 12, so they can have more than two digits.
  const bool inRange = ReadPeriodField(field(0, 4), &years) && ReadPeriodField(field(4, 2), &weeks) &&
                       ReadPeriodField(field(6, 2), &days) && ReadPeriodField(field(8, 2), &hours) &&
                       ReadPeriodField(field(10, 2), &minutes) && ReadPeriodField(field(12, std::string::npos), &seconds);
  // With the other fields at 99, the weeks and days alone make 792 days, which is two years of 364
  // days and 64 days more. 9997 years thus still end up at 9999, while 9998 would need a fifth
  // digit.
  const bool largest = years > 9997 && weeks == 99 && days == 99 && hours == 99 && minutes == 99 && seconds == 99;
  os_time_period p;
  std::string out;
  if (inRange && !largest) {
    p.time_period(364 * years + 7 * weeks + days, hours, minutes, seconds, 0);
    // Years that need a fifth digit would be cut off the text.
    if (PeriodText(p, &out)) {
      *value = p;
      *text = CString(out.c_str(), static_cast<int>(out.size()));
      m_strLastError.Empty();
      return PLAUSI_OK;
    }
  }
  m_strLastError = PLAUSI_LARGEST_PERIOD;
  return PLAUSI_E_ABOVEMAX;
}
