/*
 * Converts between calendar fields, text and the OLE DATE number, which counts days from 30
 * December 1899 and keeps the time of day as a fraction. Checked fields reach m_dt through
 * DateFromFields, and FieldsFromDate turns the number back into fields for the getters and
 * formatters. Parsing cuts the text into tokens, takes out the time, then reads what is left as a
 * date, trying the locale's order first. Sums, differences and comparisons go through Moment,
 * since stored values before day 0 are not in time order. m_status says whether the number counts,
 * and null wins over invalid when two values are combined.
 */
#include <afxdisp.h>
#include <afxstdres.h>

#include <oleauto.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Days from 1 March of year 0 style civil arithmetic (proleptic Gregorian).
long DaysFromCivil(long y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the month formula regular. So 1970-01-01 is worked out as month 10 of year 1969, and the
  // result is 0.
  y -= m <= 2;
  // C++ division rounds toward zero; taking off 399 first makes negative years round down to the
  // right 400-year era.
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  // From March on, month lengths repeat in groups of five months and 153 days, so this gives the
  // days before the month without a table. January has index 10: (153 * 10 + 2) / 5 = 306.
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
// Undoes DaysFromCivil: day number to era, to year of era, to day of a year that starts in March.
// For z = 0 it finds year 1969, day 306 and month index 10, which the last lines turn into 1
// January 1970.
void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  // Takes out the leap days gathered so far, so that dividing by 365 cannot run ahead into the
  // next year.
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long yy = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}
// DATE day 0 on the 1970-based scale, which is -25569. Subtract it to get a DATE day, add it to
// get back.
const long kDay0 = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The valid range of the framework: 1 January 100 to 31 December 9999.
const double kMinDate = -657434.0;
// The last whole second of a day is about 0.999988, so 23:59:59 on the final day still fits, while
// nothing in range can round up into the year 10000.
const double kMaxDate = 2958465.99999;

// The month test must stand before the DaysInMonth call, which indexes its table with mo - 1 and
// has no check of its own.
bool ValidFields(int y, int mo, int d, int h, int mi, int s) {
  return y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo) && h >= 0 && h <= 23 &&
         mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

// Expects fields that have passed ValidFields. 29 December 1899 06:00 has days -1 and time 0.25,
// so it is stored as -1.25, not -0.75.
DATE DateFromFields(int y, int mo, int d, int h, int mi, int s) {
  double days = static_cast<double>(DaysFromCivil(y, mo, d) - kDay0);
  double time = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
  // Before day 0 the fraction still counts forward from midnight.
  return days >= 0 ? days + time : days - time;
}

struct Fields {
  int y, mo, d, h, mi, s, dow, doy;
};

// Splits a DATE into fields, or returns false and leaves f alone when it is out of range. The sign
// belongs to the day part only: -1.25 is day -1 at 06:00.
bool FieldsFromDate(DATE dt, Fields& f) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(dt >= kMinDate && dt <= kMaxDate)) return false;
  double whole = std::trunc(dt);
  double frac = std::fabs(dt - whole);
  long days = static_cast<long>(whole);
  long secs = std::lround(frac * 86400.0);
  // Rounding to whole seconds can reach 24:00:00, which has to become midnight of the next day.
  // The step is forward before day 0 as well, because the fraction counts forward there.
  if (secs >= 86400) {
    secs -= 86400;
    ++days;
  }
  long z = days + kDay0;
  CivilFromDays(z, f.y, f.mo, f.d);
  f.h = static_cast<int>(secs / 3600);
  f.mi = static_cast<int>(secs / 60 % 60);
  f.s = static_cast<int>(secs % 60);
  // 1970-01-01 (day 0 of z) was a Thursday.
  long w = (z % 7 + 7 + 4) % 7;  // 0 Sunday
  // The remainder is 0 for Sunday, but dow runs from 1 for Sunday to 7 for Saturday, and doy also
  // starts at 1.
  f.dow = static_cast<int>(w) + 1;
  f.doy = static_cast<int>(z - DaysFromCivil(f.y, 1, 1)) + 1;
  return true;
}

// A point on one time line for any valid date (the stored value counts the
// fraction backwards before day 0).
double Moment(DATE dt) {
  // The stored -1.25 becomes -0.75, a quarter day after -1. Values from day 0 on are already in
  // time order and pass through.
  double whole = std::trunc(dt);
  return dt >= 0 ? dt : whole + (whole - dt);
}
DATE FromMoment(double m) {
  // Rounding down, not toward zero, finds the midnight before the moment: -0.75 gives day -1 and
  // fraction 0.25, stored as -1.25.
  double whole = std::floor(m);
  double frac = m - whole;
  return whole >= 0 ? m : whole - frac;
}

// An entry the system cannot supply comes back as an empty string, which SameWord never matches
// and LocaleDateOrder treats as a picture without letters.
CString LocaleText(LCID lcid, LCTYPE type) {
  char buf[128] = {};
  if (::GetLocaleInfoA(lcid, type, buf, sizeof buf) <= 0) return CString();
  return buf;
}

CString LoadInvalidText(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id)) s = fallback;
  return s;
}

// --- the lenient reader -----------------------------------------------------------

struct Token {
  enum Kind { Num, Word, Sep } kind = Num;
  long value = 0;
  // The number of digits typed, kept apart from the value because it decides whether a number can
  // be a year: "05" and "2005" are handled differently.
  int digits = 0;
  std::string text;
  char sep = 0;
};

// Cuts the text into numbers, words and single separator characters, and drops white space. No
// space is needed between kinds, so "20Oct" gives a number and a word.
std::vector<Token> Tokenize(const char* p) {
  std::vector<Token> out;
  while (*p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (isdigit(c)) {
      Token t;
      t.kind = Token::Num;
      // Nine digits are the most that surely fit in a 32-bit long. Further digits are skipped and
      // the count set to 10, which makes ParseText refuse the number as part of a date.
      while (isdigit(static_cast<unsigned char>(*p)) && t.digits < 9) {
        t.value = t.value * 10 + (*p - '0');
        ++t.digits;
        ++p;
      }
      while (isdigit(static_cast<unsigned char>(*p))) ++p, t.digits = 10;  // too long for any field
      out.push_back(t);
    } else if (isalpha(c) || c >= 0x80) {
      // Bytes from 0x80 up count as letters, so a month name with accented characters stays one
      // word.
      Token t;
      t.kind = Token::Word;
      while (*p && (isalpha(static_cast<unsigned char>(*p)) || static_cast<unsigned char>(*p) >= 0x80 || *p == '.')) {
        if (*p == '.') {  // "Okt." - a dot after a name ends it
          ++p;
          break;
        }
        t.text += *p++;
      }
      out.push_back(t);
    } else if (isspace(c)) {
      ++p;
    } else {
      Token t;
      t.kind = Token::Sep;
      t.sep = *p++;
      out.push_back(t);
    }
  }
  return out;
}

bool SameWord(const std::string& a, const CString& b) {
  if (b.IsEmpty()) return false;
  std::string bb(b);
  // Tokenize drops the dot that ends a word, so a locale abbreviation such as "Okt." has to lose
  // its dot before the two can match.
  if (!bb.empty() && bb.back() == '.') bb.pop_back();
  return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), bb.c_str(),
                          static_cast<int>(bb.size())) == CSTR_EQUAL;
}

// Returns 1 to 12, or 0 for no month. The locale's names are tried before the English ones, so
// English text can be read under any locale.
int MonthFromWord(const std::string& w, LCID lcid) {
  static const char* kEnglish[12] = {"january", "february", "march",     "april",   "may",      "june",
                                     "july",    "august",   "september", "october", "november", "december"};
  for (int i = 0; i < 12; ++i) {
    if (SameWord(w, LocaleText(lcid, LOCALE_SMONTHNAME1 + i)) ||
        SameWord(w, LocaleText(lcid, LOCALE_SABBREVMONTHNAME1 + i)))
      return i + 1;
  }
  for (int i = 0; i < 12; ++i) {
    CString full(kEnglish[i]);
    if (SameWord(w, full) || SameWord(w, full.Left(3))) return i + 1;
  }
  return 0;
}

// 0 month-day-year, 1 day-month-year, 2 year-month-day, from the short-date picture.
int LocaleDateOrder(LCID lcid) {
  // Only the first place of each letter matters: "dd.MM.yyyy" has d before M and gives 1,
  // "yyyy-MM-dd" gives 2. A picture that lacks one of the letters falls back to month first.
  CString pic = LocaleText(lcid, LOCALE_SSHORTDATE);
  int d = pic.Find('d'), m = pic.Find('M'), y = pic.Find('y');
  if (d < 0 || m < 0 || y < 0) return 0;
  if (y < m && y < d) return 2;
  if (d < m) return 1;
  return 0;
}

int ExpandYear(const Token& t) {
  // Goes by digits typed, not by size: "95" becomes 1995, but "0095" stays 95 and ValidFields then
  // refuses it.
  if (t.digits > 2) return static_cast<int>(t.value);
  // Two-digit years: 00-29 are this century's, 30-99 the last one's.
  return static_cast<int>(t.value < 30 ? 2000 + t.value : 1900 + t.value);
}

// The defaults are DATE day 0 at midnight, so text that holds only a time ends up as a bare
// fraction.
struct Parsed {
  bool hasDate = false, hasTime = false;
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
};

// Reads the time first and marks its tokens as used, so that its numbers cannot be taken for a day
// or a year. Each token left over must then fit a date, or the whole text is refused.
bool ParseText(const char* text, LCID lcid, Parsed& out) {
  std::vector<Token> toks = Tokenize(text);
  if (toks.empty()) return false;
  std::vector<bool> used(toks.size(), false);

  // The time: number ':' number [':' number] [AM/PM].
  for (size_t i = 0; i + 2 < toks.size() && !out.hasTime; ++i) {
    if (toks[i].kind != Token::Num || toks[i + 1].kind != Token::Sep || toks[i + 1].sep != ':' ||
        toks[i + 2].kind != Token::Num)
      continue;
    out.h = static_cast<int>(toks[i].value);
    out.mi = static_cast<int>(toks[i + 2].value);
    used[i] = used[i + 1] = used[i + 2] = true;
    size_t next = i + 3;
    if (next + 1 < toks.size() && toks[next].kind == Token::Sep && toks[next].sep == ':' &&
        toks[next + 1].kind == Token::Num) {
      out.s = static_cast<int>(toks[next + 1].value);
      used[next] = used[next + 1] = true;
      next += 2;
    }
    // A word that is no AM or PM mark stays unused and is left for the date pass, so "14:30 Oct
    // 20" still works.
    if (next < toks.size() && toks[next].kind == Token::Word) {
      bool am = SameWord(toks[next].text, LocaleText(lcid, LOCALE_S1159)) || SameWord(toks[next].text, "AM");
      bool pm = SameWord(toks[next].text, LocaleText(lcid, LOCALE_S2359)) || SameWord(toks[next].text, "PM");
      if (am || pm) {
        // With a mark the hour must be 1 to 12. 12 AM becomes 0, 12 PM stays 12 and 5 PM becomes
        // 17.
        if (out.h < 1 || out.h > 12) return false;
        if (am && out.h == 12) out.h = 0;
        if (pm && out.h != 12) out.h += 12;
        used[next] = true;
      }
    }
    if (out.h > 23 || out.mi > 59 || out.s > 59) return false;
    out.hasTime = true;
  }

  // The date: what is left, numbers and at most one month name.
  std::vector<Token> nums;
  int month = 0;
  for (size_t i = 0; i < toks.size(); ++i) {
    if (used[i]) continue;
    const Token& t = toks[i];
    if (t.kind == Token::Num) {
      if (t.digits > 4) return false;
      nums.push_back(t);
    } else if (t.kind == Token::Word) {
      int m = MonthFromWord(t.text, lcid);
      // Day names may stand before a date; any other word is no date.
      bool dayName = false;
      for (int k = 0; k < 7 && !m; ++k)
        dayName = dayName || SameWord(t.text, LocaleText(lcid, LOCALE_SDAYNAME1 + k)) ||
                  SameWord(t.text, LocaleText(lcid, LOCALE_SABBREVDAYNAME1 + k));
      if (m) {
        if (month) return false;
        month = m;
      } else if (!dayName) {
        return false;
      }
    } else if (t.sep != '.' && t.sep != '/' && t.sep != '-' && t.sep != ',') {
      return false;
    }
  }
  // Nothing left for a date: a time alone is enough, but a lone day name or separator is not.
  if (nums.empty() && !month) return out.hasTime;

  SYSTEMTIME now;
  ::GetLocalTime(&now);
  // Writes to out only once the fields are valid, so a failed try leaves nothing behind and the
  // next order can be tested.
  auto accept = [&](int y, int m, int d) {
    if (!ValidFields(y, m, d, 0, 0, 0)) return false;
    out.y = y;
    out.mo = m;
    out.d = d;
    out.hasDate = true;
    return true;
  };
  int order = LocaleDateOrder(lcid);
  if (month) {
    // With no year in the text, the current local year is used.
    if (nums.size() == 1) return accept(now.wYear, month, static_cast<int>(nums[0].value));
    if (nums.size() != 2) return false;
    // "20 Oktober 1995", "October 20, 1995", "1995 Oct 20".
    if (nums[0].digits > 2) return accept(ExpandYear(nums[0]), month, static_cast<int>(nums[1].value));
    return accept(ExpandYear(nums[1]), month, static_cast<int>(nums[0].value));
  }
  if (nums.size() == 2) {
    int a = static_cast<int>(nums[0].value), b = static_cast<int>(nums[1].value);
    // The locale decides which number is the day, and the swapped reading is tried if that is no
    // date: "25/12" under a month-first locale becomes 25 December.
    if (order == 1) return accept(now.wYear, b, a) || accept(now.wYear, a, b);
    return accept(now.wYear, a, b) || accept(now.wYear, b, a);
  }
  if (nums.size() != 3) return false;
  const Token &n0 = nums[0], &n1 = nums[1], &n2 = nums[2];
  int v0 = static_cast<int>(n0.value), v1 = static_cast<int>(n1.value), v2 = static_cast<int>(n2.value);
  // The locale's order first; when that is no date, the other orders.
  if (n0.digits > 2) return accept(ExpandYear(n0), v1, v2);
  // Puts the locale's order first and the other two after it, each once. "13/2/95" with order 0
  // fails as month 13, then order 1 reads it as 13 February 1995.
  int orders[3] = {order, order == 1 ? 0 : 1, order == 2 ? 0 : 2};
  for (int o : orders) {
    bool ok = false;
    if (o == 0) ok = accept(ExpandYear(n2), v0, v1);
    if (o == 1) ok = accept(ExpandYear(n2), v1, v0);
    if (o == 2) ok = accept(ExpandYear(n0), v1, v2);
    if (ok) return true;
  }
  return false;
}

}  // namespace

// --- COleDateTime ---------------------------------------------------------------

COleDateTime PASCAL COleDateTime::GetCurrentTime() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  return COleDateTime(st);
}

// A VT_DATE number is taken over without a range check; the getters and formatters find an
// out-of-range value later, through FieldsFromDate. Other types are converted into a local
// VARIANT, so the source keeps its type and value.
COleDateTime::COleDateTime(const VARIANT& varSrc) : m_dt(0), m_status(valid) {
  if (varSrc.vt == VT_DATE) {
    m_dt = varSrc.date;
  } else if (varSrc.vt == VT_NULL) {
    m_status = null;
  } else {
    VARIANT v;
    ::VariantInit(&v);
    if (SUCCEEDED(::VariantChangeType(&v, const_cast<VARIANT*>(&varSrc), 0, VT_DATE)))
      m_dt = v.date;
    else
      m_status = invalid;
    ::VariantClear(&v);
  }
}

// No initialisers are needed, as SetDateTime sets both members on either path.
COleDateTime::COleDateTime(const SYSTEMTIME& st) {
  SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime::COleDateTime(const FILETIME& ft) : m_dt(0), m_status(valid) {
  SYSTEMTIME st;
  if (::FileTimeToSystemTime(&ft, &st))
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  else
    m_status = invalid;
}

// Returns 0 for success and 1 for failure. Bad fields do not keep the old value: the object
// becomes invalid with m_dt 0.
int COleDateTime::SetDateTime(int y, int mo, int d, int h, int mi, int s) {
  if (!ValidFields(y, mo, d, h, mi, s)) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  m_dt = DateFromFields(y, mo, d, h, mi, s);
  m_status = valid;
  return 0;
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
  Fields f;
  if (m_status != valid || !FieldsFromDate(m_dt, f)) return FALSE;
  // Clearing the struct also gives wMilliseconds a defined 0, as a DATE is read here to whole
  // seconds. On failure st is not touched.
  memset(&st, 0, sizeof st);
  st.wYear = static_cast<WORD>(f.y);
  st.wMonth = static_cast<WORD>(f.mo);
  st.wDay = static_cast<WORD>(f.d);
  st.wHour = static_cast<WORD>(f.h);
  st.wMinute = static_cast<WORD>(f.mi);
  st.wSecond = static_cast<WORD>(f.s);
  st.wDayOfWeek = static_cast<WORD>(f.dow - 1);
  return TRUE;
}

// Each getter works out all the fields again and returns one. Null, invalid and out-of-range
// values all give AFX_OLE_DATETIME_ERROR, so callers must test for it before using the number.
#define KEST_FIELD(name, member)                                   \
  int COleDateTime::name() const {                                 \
    Fields f;                                                      \
    if (m_status != valid || !FieldsFromDate(m_dt, f)) return AFX_OLE_DATETIME_ERROR; \
    return f.member;                                               \
  }
KEST_FIELD(GetYear, y)
KEST_FIELD(GetMonth, mo)
KEST_FIELD(GetDay, d)
KEST_FIELD(GetHour, h)
KEST_FIELD(GetMinute, mi)
KEST_FIELD(GetSecond, s)
KEST_FIELD(GetDayOfWeek, dow)
KEST_FIELD(GetDayOfYear, doy)
#undef KEST_FIELD

BOOL COleDateTime::operator<(const COleDateTime& o) const { return Moment(m_dt) < Moment(o.m_dt); }

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime r;
  if (m_status == null || span.m_status == COleDateTimeSpan::null) {
    r.m_status = null;
  } else if (m_status != valid || span.m_status != COleDateTimeSpan::valid) {
    r.m_status = invalid;
  } else {
    // The span is added on the even time line. A stored -1.25 plus one day goes from -0.75 to
    // 0.25, which is 06:00 on day 0; adding to the raw number would give -0.25 here, but would go
    // wrong for part days.
    r.m_dt = FromMoment(Moment(m_dt) + span.m_span);
    if (!(r.m_dt >= kMinDate && r.m_dt <= kMaxDate)) r.m_status = invalid;
  }
  return r;
}
COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }
const COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
const COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
// Taking the difference of moments keeps it right across day 0: 0.25 minus a stored -1.25 is one
// day, where the raw numbers would give 1.5.
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const {
  COleDateTimeSpan r;
  if (m_status == null || date.m_status == null)
    r.m_status = COleDateTimeSpan::null;
  else if (m_status != valid || date.m_status != valid)
    r.m_status = COleDateTimeSpan::invalid;
  else
    r.m_span = Moment(m_dt) - Moment(date.m_dt);
  return r;
}

BOOL COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid) {
  // As the framework: a missing text is an argument error, not a failed parse.
  if (!lpszDate) AfxThrowOleException(E_INVALIDARG);
  Parsed p;
  if (!ParseText(lpszDate, lcid, p)) {
    m_dt = 0;
    m_status = invalid;
    return FALSE;
  }
  // Resetting the date to day 0 leaves only the time fraction, and zeroing the time leaves a whole
  // day number. The unwanted part is still parsed first, so an error in it fails the call.
  if (dwFlags & VAR_TIMEVALUEONLY) p.y = 1899, p.mo = 12, p.d = 30;
  if (dwFlags & VAR_DATEVALUEONLY) p.h = p.mi = p.s = 0;
  m_dt = DateFromFields(p.y, p.mo, p.d, p.h, p.mi, p.s);
  m_status = valid;
  return TRUE;
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const {
  if (m_status == null) return CString();
  Fields f;
  if (m_status != valid || !FieldsFromDate(m_dt, f))
    return LoadInvalidText(AFX_IDS_INVALID_DATETIME, "Invalid DateTime");
  SYSTEMTIME st;
  // The result needs no test, because the status and range checks it repeats have just passed.
  GetAsSystemTime(st);
  bool date = true, time = true;
  if (dwFlags & VAR_TIMEVALUEONLY) {
    date = false;
  } else if (dwFlags & VAR_DATEVALUEONLY) {
    time = false;
  } else {
    // Day 0 shows only its time; midnight of any other day only the date.
    if (f.y == 1899 && f.mo == 12 && f.d == 30)
      date = false;
    else if (f.h == 0 && f.mi == 0 && f.s == 0)
      time = false;
  }
  CString out;
  char buf[128];
  // A part that the system cannot format is left out, and the space is added only when a date came
  // before the time.
  if (date && ::GetDateFormatA(lcid, DATE_SHORTDATE, &st, NULL, buf, sizeof buf) > 0) out = buf;
  if (time && ::GetTimeFormatA(lcid, 0, &st, NULL, buf, sizeof buf) > 0) {
    if (!out.IsEmpty()) out += ' ';
    out += buf;
  }
  return out;
}

// Expands the percent codes with fixed English names and AM/PM marks, whatever the locale. A null
// picture counts as empty, and a percent sign at the very end is copied as it stands.
CString COleDateTime::Format(LPCTSTR lpszFormat) const {
  if (m_status == null) return CString();
  Fields f;
  if (m_status != valid || !FieldsFromDate(m_dt, f))
    return LoadInvalidText(AFX_IDS_INVALID_DATETIME, "Invalid DateTime");
  static const char* kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  CString out;
  char buf[64];
  for (const char* p = lpszFormat ? lpszFormat : ""; *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    if (*p == '#') ++p;  // the "no leading zero" flag
    switch (*p) {
      case 'd': snprintf(buf, sizeof buf, "%02d", f.d); break;
      case 'm': snprintf(buf, sizeof buf, "%02d", f.mo); break;
      case 'Y': snprintf(buf, sizeof buf, "%d", f.y); break;
      case 'y': snprintf(buf, sizeof buf, "%02d", f.y % 100); break;
      case 'H': snprintf(buf, sizeof buf, "%02d", f.h); break;
      // The 12-hour clock has no hour 0: both 0 and 12 show as 12, and 13 shows as 01.
      case 'I': snprintf(buf, sizeof buf, "%02d", f.h % 12 == 0 ? 12 : f.h % 12); break;
      case 'M': snprintf(buf, sizeof buf, "%02d", f.mi); break;
      case 'S': snprintf(buf, sizeof buf, "%02d", f.s); break;
      case 'p': snprintf(buf, sizeof buf, "%s", f.h < 12 ? "AM" : "PM"); break;
      case 'a': snprintf(buf, sizeof buf, "%.3s", kDays[f.dow - 1]); break;
      case 'A': snprintf(buf, sizeof buf, "%s", kDays[f.dow - 1]); break;
      case 'b': snprintf(buf, sizeof buf, "%.3s", kMonths[f.mo - 1]); break;
      case 'B': snprintf(buf, sizeof buf, "%s", kMonths[f.mo - 1]); break;
      case 'j': snprintf(buf, sizeof buf, "%03d", f.doy); break;
      case 'w': snprintf(buf, sizeof buf, "%d", f.dow - 1); break;
      case 'x': snprintf(buf, sizeof buf, "%02d/%02d/%02d", f.mo, f.d, f.y % 100); break;
      case 'X': snprintf(buf, sizeof buf, "%02d:%02d:%02d", f.h, f.mi, f.s); break;
      case 'c':
        snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d:%02d", f.mo, f.d, f.y % 100, f.h, f.mi, f.s);
        break;
      case '%': snprintf(buf, sizeof buf, "%%"); break;
      // An unknown code is put out again with its percent sign, so "%q" stays "%q".
      default: snprintf(buf, sizeof buf, "%%%c", *p); break;
    }
    out += buf;
  }
  return out;
}

CString COleDateTime::Format(UINT nFormatID) const {
  CString pic;
  if (!pic.LoadString(nFormatID)) return CString();
  // The cast picks the LPCTSTR overload, which does the status checks and the expansion.
  return Format(static_cast<LPCTSTR>(pic));
}

// --- COleDateTimeSpan -----------------------------------------------------------

namespace {
// Whole seconds of a span, rounded to the nearest second.
long long SpanSeconds(double span) { return std::llround(span * 86400.0); }
}  // namespace

double COleDateTimeSpan::GetTotalHours() const { return static_cast<double>(SpanSeconds(m_span)) / 3600.0; }
double COleDateTimeSpan::GetTotalMinutes() const { return static_cast<double>(SpanSeconds(m_span)) / 60.0; }
double COleDateTimeSpan::GetTotalSeconds() const { return static_cast<double>(SpanSeconds(m_span)); }
long COleDateTimeSpan::GetDays() const { return static_cast<long>(SpanSeconds(m_span) / 86400); }
long COleDateTimeSpan::GetHours() const { return static_cast<long>(SpanSeconds(m_span) / 3600 % 24); }
long COleDateTimeSpan::GetMinutes() const { return static_cast<long>(SpanSeconds(m_span) / 60 % 60); }
long COleDateTimeSpan::GetSeconds() const { return static_cast<long>(SpanSeconds(m_span) % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& o) const {
  COleDateTimeSpan r(m_span + o.m_span);
  if (m_status == null || o.m_status == null)
    r.m_status = null;
  else if (m_status != valid || o.m_status != valid)
    r.m_status = invalid;
  return r;
}
COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& o) const { return *this + (-o); }
// Copies the status along with the negated value, since both subtractions are built on this and
// must pass null and invalid on.
COleDateTimeSpan COleDateTimeSpan::operator-() const {
  COleDateTimeSpan r(-m_span);
  r.m_status = m_status;
  return r;
}

void COleDateTimeSpan::SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs) {
  // The parts need not be in clock range and may be negative: 36 hours gives 1.5 days. Using
  // doubles from the first product on avoids int overflow.
  m_span = static_cast<double>(lDays) + ((nHours * 60.0 + nMins) * 60.0 + nSecs) / 86400.0;
  m_status = valid;
}

// The status is tested first, as the getters used below read m_span without looking at it. %D
// gives whole days and %H the hours left over, so 1.5 days with "%D:%H" gives "1:12".
CString COleDateTimeSpan::Format(LPCTSTR lpszFormat) const {
  if (m_status == null) return CString();
  if (m_status != valid) return LoadInvalidText(AFX_IDS_INVALID_DATETIMESPAN, "Invalid DateTimeSpan");
  CString out;
  char buf[32];
  for (const char* p = lpszFormat ? lpszFormat : ""; *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case 'D': snprintf(buf, sizeof buf, "%ld", GetDays()); break;
      case 'H': snprintf(buf, sizeof buf, "%02ld", GetHours()); break;
      case 'M': snprintf(buf, sizeof buf, "%02ld", GetMinutes()); break;
      case 'S': snprintf(buf, sizeof buf, "%02ld", GetSeconds()); break;
      case '%': snprintf(buf, sizeof buf, "%%"); break;
      default: snprintf(buf, sizeof buf, "%%%c", *p); break;
    }
    out += buf;
  }
  return out;
}

CString COleDateTimeSpan::Format(UINT nFormatID) const {
  CString pic;
  // A missing string resource gives an empty result, even for an invalid span, because the status
  // is tested only in the other overload.
  if (!pic.LoadString(nFormatID)) return CString();
  return Format(static_cast<LPCTSTR>(pic));
}
