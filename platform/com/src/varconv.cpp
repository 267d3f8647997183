// VariantChangeType: conversions among the numeric types, BOOL, CY, DATE and BSTR.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <kest/nlsdates.h>
#include <winnls.h>

#include "textutil.h"
#include "varconv.h"

namespace kest::com {

// Turns one VARIANT into another type in two stages, through a neutral number form.
// VariantChangeTypeEx checks the type tags, reduces a by-reference source to a borrowed value with
// Dereference, gathers the locale's rules and hands all of it to Convert. Convert settles copies,
// empties and interfaces itself; other sources go through ReadNum into a Num, and a writer for the
// target type checks the range and rounds. The result is built in a separate variant, so the
// destination is touched only after the conversion has succeeded. Text follows the caller's locale
// in both directions.
HRESULT Dereference(const VARIANT* v, VARIANT* out) {
  VariantInit(out);
  VARTYPE base = v->vt & VT_TYPEMASK;
  if (!v->byref) return E_INVALIDARG;
  // Must come before the switch: base holds only the element type here, so an array of VT_I4 would
  // otherwise be read as a single LONG. The array pointer is borrowed, so the caller must not
  // clear the result.
  if (v->vt & VT_ARRAY) {
    out->vt = v->vt & ~VT_BYREF;
    out->parray = *v->pparray;
    return S_OK;
  }
  out->vt = base;
  switch (base) {
    case VT_I1: out->cVal = *v->pcVal; break;
    case VT_UI1: out->bVal = *v->pbVal; break;
    case VT_I2: out->iVal = *v->piVal; break;
    case VT_UI2: out->uiVal = *v->puiVal; break;
    case VT_BOOL: out->boolVal = *v->pboolVal; break;
    case VT_I4: out->lVal = *v->plVal; break;
    case VT_UI4: out->ulVal = *v->pulVal; break;
    case VT_INT: out->intVal = *v->pintVal; break;
    case VT_UINT: out->uintVal = *v->puintVal; break;
    case VT_ERROR: out->scode = *v->pscode; break;
    case VT_R4: out->fltVal = *v->pfltVal; break;
    case VT_I8: out->llVal = *v->pllVal; break;
    case VT_UI8: out->ullVal = *v->pullVal; break;
    case VT_INT_PTR: out->intptrVal = *v->pintptrVal; break;
    case VT_UINT_PTR: out->uintptrVal = *v->puintptrVal; break;
    case VT_R8: out->dblVal = *v->pdblVal; break;
    case VT_DATE: out->date = *v->pdate; break;
    case VT_CY: out->cyVal = *v->pcyVal; break;
    case VT_BSTR: out->bstrVal = *v->pbstrVal; break;
    case VT_UNKNOWN: out->punkVal = *v->ppunkVal; break;
    case VT_DISPATCH: out->pdispVal = *v->ppdispVal; break;
    case VT_VARIANT:
      // Only one level of reference is followed. An inner variant that is itself by reference is
      // refused, so a caller that gets S_OK never has to dereference again. The copy after this
      // check is bitwise and takes no ownership.
      if (v->pvarVal->vt & VT_BYREF) return E_INVALIDARG;
      *out = *v->pvarVal;
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

namespace {

// A value on its way from one type to another.
struct Num {
  enum Kind { Int, UInt, Real, Cy, Bool } kind = Int;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
};

// What a locale writes between the parts of numbers, dates and times.
struct LocaleRules {
  LCID lcid = LOCALE_USER_DEFAULT;
  std::string decimal = ".";
  std::string dateSep = "/", timeSep = ":";
  std::string am = "AM", pm = "PM";
  int dateOrder = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
};

std::string LocaleText(LCID lcid, LCTYPE type) {
  char buf[80];
  // A lookup that fails, or a text that does not fit the buffer, gives an empty string; callers
  // treat empty as "the locale has none".
  return GetLocaleInfoA(lcid, type, buf, sizeof buf) > 0 ? std::string(buf) : std::string();
}

// The rules of the locale asked for; a locale the table lacks means the user's.
LocaleRules RulesOf(LCID lcid) {
  if (!IsValidLocale(lcid, LCID_INSTALLED)) lcid = LOCALE_USER_DEFAULT;
  LocaleRules r;
  r.lcid = lcid;
  // Only the decimal separator keeps its default when the lookup gives nothing, since ParseNumber
  // and WithDecimal both need one. The other texts may end up empty: StartsWith and the AM/PM test
  // never match an empty string. An empty date order becomes 0 through atoi.
  if (std::string d = LocaleText(lcid, LOCALE_SDECIMAL); !d.empty()) r.decimal = d;
  r.dateSep = LocaleText(lcid, LOCALE_SDATE);
  r.timeSep = LocaleText(lcid, LOCALE_STIME);
  r.am = LocaleText(lcid, LOCALE_S1159);
  r.pm = LocaleText(lcid, LOCALE_S2359);
  r.dateOrder = std::atoi(LocaleText(lcid, LOCALE_IDATE).c_str());
  return r;
}

constexpr double kMinDate = -657434.0;   // 1 January 100
// The last moment still rounds inside the day: 0.99999 * 86400 is 86399.136, which SplitDate
// rounds to 86399 seconds, or 23:59:59, so the year never reaches 10000.
constexpr double kMaxDate = 2958465.99999;  // 31 December 9999, end of day

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool EqualsNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// [+-] digits [decimal digits] [e [+-] digits], at least one digit; nothing else.
// The decimal separator is the locale's; a "." where the locale has another one
// is refused rather than read as something else.
bool ParseNumber(const std::string& text, const LocaleRules& rules, Num* out) {
  std::string t = Trim(text);
  if (rules.decimal != ".") {
    // With "," as the separator, "1,5" becomes "1.5" for the scan below, while "1.5" is refused
    // here. Only the first separator is replaced, so a second one, as in "1,5,2", stops the scan
    // and fails the end-of-text test.
    if (t.find('.') != std::string::npos) return false;
    size_t at = t.find(rules.decimal);
    if (at != std::string::npos) t.replace(at, rules.decimal.size(), ".");
  }
  size_t p = 0, n = t.size();
  if (p < n && (t[p] == '+' || t[p] == '-')) ++p;
  // Counts the digits on both sides of the point, so ".5" and "5." pass while "." or a lone sign
  // does not.
  size_t digits = 0;
  bool fraction = false, exponent = false;
  while (p < n && t[p] >= '0' && t[p] <= '9') ++p, ++digits;
  if (p < n && t[p] == '.') {
    fraction = true;
    ++p;
    while (p < n && t[p] >= '0' && t[p] <= '9') ++p, ++digits;
  }
  if (digits == 0) return false;
  if (p < n && (t[p] == 'e' || t[p] == 'E')) {
    exponent = true;
    ++p;
    if (p < n && (t[p] == '+' || t[p] == '-')) ++p;
    size_t e = 0;
    while (p < n && t[p] >= '0' && t[p] <= '9') ++p, ++e;
    if (e == 0) return false;
  }
  // The whole text has to match. The C functions below would stop quietly at trailing characters,
  // and strtod would also take forms such as "inf" or hexadecimal.
  if (p != n) return false;
  if (!fraction && !exponent) {
    // strtoll sets errno on overflow but does not reset it on success, so an old value would look
    // like a failure. Whole numbers try int64 first, then uint64, then double:
    // "9223372036854775807" becomes Int, "9223372036854775808" becomes UInt, and
    // "18446744073709551616" becomes Real.
    errno = 0;
    long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == 0) {
      out->kind = Num::Int;
      out->i = v;
      return true;
    }
    // strtoull accepts a minus sign and wraps the value, so a negative number too small for int64
    // must skip it and go to double.
    if (t[0] != '-') {
      errno = 0;
      unsigned long long uv = std::strtoull(t.c_str(), nullptr, 10);
      if (errno == 0) {
        out->kind = Num::UInt;
        out->u = uv;
        return true;
      }
    }
  }
  out->kind = Num::Real;
  out->d = std::strtod(t.c_str(), nullptr);  // the C locale: "." is the decimal point
  return true;
}

// --- dates ---------------------------------------------------------------------------
// Days between 1 January 1970 and the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end of the year; January and
  // February belong to the year before.
  y -= m <= 2;
  // Division rounds toward zero, so negative years are shifted first to get the 400-year block
  // below them. That keeps yoe within 0 to 399.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Counts days since 1 March. The term (153 * month + 2) / 5 gives the days before each month: 0
  // for March, 31 for April, 61 for May. For unsigned m, adding -3 wraps round to m - 3.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant makes 1 January 1970 come out as 0: era 4 gives 584388 days and the day within
  // the era is 135080, together 719468.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, by the same March-based steps. It gives a valid calendar date for
// whatever day number it gets, which ParseDate uses to detect days that do not exist.
void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far before dividing by 365; without these corrections the
  // last days of a year would be counted to the next. Day 135080 of an era gives year 369 and,
  // below, day 306 of it, which is 1 January.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

// Comes to -25569, the distance from 1 January 1970 back to day 0 of a DATE. Adding it turns a
// DATE's day into a civil day number; subtracting it goes the other way.
const int64_t kDay0 = DaysFromCivil(1899, 12, 30);

// The day and the time of day of a DATE; a negative DATE counts days backwards
// but its fraction is still the time after midnight.
void SplitDate(double date, int64_t* day, int64_t* seconds) {
  double whole = std::trunc(date);
  // Taking the absolute value keeps the time running forward on days before day 0: -1.25 is day
  // -1, 29 December 1899, at 06:00, because 0.25 * 86400 is 21600 seconds.
  double frac = std::fabs(date - whole);
  int64_t secs = static_cast<int64_t>(std::llround(frac * 86400.0));
  int64_t d = static_cast<int64_t>(whole);
  if (secs >= 86400) {
    secs -= 86400;
    d += date < 0 ? -1 : 1;
  }
  *day = d;
  *seconds = secs;
}

double MakeDate(int64_t day, int64_t seconds) {
  double frac = static_cast<double>(seconds) / 86400.0;
  // On a negative day the time is subtracted, to suit the way SplitDate reads it: day -1 with
  // 21600 seconds gives -1.25. Adding it would give -0.75, which means 18:00 on day 0.
  return day >= 0 ? static_cast<double>(day) + frac : static_cast<double>(day) - frac;
}

// The locale's short date and time; the date alone at midnight, the time alone
// on day 0 (30 December 1899).
bool FormatDate(double date, const LocaleRules& rules, std::string* out) {
  int64_t day, secs;
  SplitDate(date, &day, &secs);
  int64_t y;
  unsigned m, d;
  CivilFromDays(kDay0 + day, &y, &m, &d);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(secs / 3600);
  st.wMinute = static_cast<WORD>(secs / 60 % 60);
  st.wSecond = static_cast<WORD>(secs % 60);
  return kest::FormatShortDateAndTime(rules.lcid, st, day != 0, secs != 0 || day == 0, *out);
}

// Stops after maxDigits even if more digits follow, and leaves p on the next character. Callers
// then find a digit where they expect a separator, so the month in "1/123/2020" is refused. False
// means there was no digit at p.
bool ReadUInt(const std::string& t, size_t* p, unsigned maxDigits, unsigned* v) {
  size_t start = *p;
  *v = 0;
  while (*p < t.size() && t[*p] >= '0' && t[*p] <= '9' && *p - start < maxDigits) *v = *v * 10 + (t[(*p)++] - '0');
  return *p > start;
}

bool StartsWith(const std::string& t, size_t p, const std::string& what) {
  // The position may equal the text's length but must not pass it, since compare throws beyond the
  // end.
  return !what.empty() && t.compare(p, what.size(), what) == 0;
}

// A date in the locale's order of day, month and year with its separator, "/"
// or "-", or "YYYY-MM-DD"; either optionally followed by a time, or a time
// alone: "h:mm[:ss]" with ":" or the locale's separator and an optional AM/PM
// (or the locale's words for them).
bool ParseDate(const std::string& text, const LocaleRules& rules, double* out) {
  std::string t = Trim(text);
  size_t p = 0;
  int64_t day = 0;
  bool haveDate = false;
  unsigned a, b, c;
  size_t save = p;
  auto dateSep = [&](size_t at) -> size_t {
    if (StartsWith(t, at, rules.dateSep)) return rules.dateSep.size();
    return at < t.size() && (t[at] == '/' || t[at] == '-') ? 1 : 0;
  };
  size_t sepLen = 0;
  // Text such as "12:30" also begins with a number. It counts as a date only if a date separator
  // follows; otherwise p goes back to the start and the text is read as a time.
  if (ReadUInt(t, &p, 4, &a) && (sepLen = dateSep(p)) != 0) {
    // Four digits and a "-" mean year first, whatever the locale's order is: "2024-05-06" is 6 May
    // even under a day-month-year locale.
    bool iso = t[p] == '-' && p - save == 4;  // no day or month has four digits
    std::string sep = t.substr(p, sepLen);
    p += sepLen;
    // The second separator must be the same as the first, so "1/2-2024" is refused.
    if (!ReadUInt(t, &p, 2, &b) || t.compare(p, sep.size(), sep) != 0) return false;
    p += sep.size();
    if (!ReadUInt(t, &p, 4, &c)) return false;
    unsigned y, m, d;
    int order = iso ? 2 : rules.dateOrder;
    if (order == 2) {
      y = a, m = b, d = c;
    } else if (order == 1) {
      d = a, m = b, y = c;
    } else {
      m = a, d = b, y = c;
    }
    // The window runs from 1930 to 2029: 29 becomes 2029 and 30 becomes 1930.
    if (y < 100 && order != 2) y += y < 30 ? 2000 : 1900;  // two-digit years
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 100 || y > 9999) return false;
    // The range test lets any day up to 31 through, so the date is converted to a day number and
    // back. 31 April returns as 1 May and 29 February 2023 as 1 March, and the changed month gives
    // them away.
    int64_t days = DaysFromCivil(y, m, d);
    int64_t ry;
    unsigned rm, rd;
    CivilFromDays(days, &ry, &rm, &rd);
    if (rm != m || rd != d) return false;  // 31 April and the like
    day = days - kDay0;
    haveDate = true;
    while (p < t.size() && IsSpace(t[p])) ++p;
  } else {
    p = save;
  }
  int64_t secs = 0;
  if (p < t.size()) {
    unsigned h, mi, s = 0;
    // Consumes the separator when there is one. The call after the minutes therefore decides
    // whether seconds are present: "6:30" ends there, while "6:30:" is refused for lack of digits.
    auto timeSep = [&]() -> bool {
      if (StartsWith(t, p, rules.timeSep)) return p += rules.timeSep.size(), true;
      return p < t.size() && t[p] == ':' ? (++p, true) : false;
    };
    if (!ReadUInt(t, &p, 2, &h) || !timeSep()) return false;
    if (!ReadUInt(t, &p, 2, &mi)) return false;
    if (timeSep() && !ReadUInt(t, &p, 2, &s)) return false;
    while (p < t.size() && IsSpace(t[p])) ++p;
    // Everything left over has to be one known AM or PM word, so stray text after the time fails
    // the parse.
    std::string suffix = t.substr(p);
    if (!suffix.empty()) {
      auto is = [&](const std::string& word) { return !word.empty() && EqualsNoCase(suffix, word.c_str()); };
      bool pm = EqualsNoCase(suffix, "PM") || is(rules.pm);
      if (!pm && !EqualsNoCase(suffix, "AM") && !is(rules.am)) return false;
      // With a suffix the hour must be 1 to 12, so "0:30 AM" and "13:00 PM" are refused. The
      // remainder by 12 turns 12 AM into 0 and 12 PM into 12.
      if (h < 1 || h > 12) return false;
      h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23 || mi > 59 || s > 59) return false;
    secs = h * 3600 + mi * 60 + s;
  } else if (!haveDate) {
    return false;
  }
  *out = MakeDate(day, secs);
  return true;
}

// --- number to text ---------------------------------------------------------------------
std::string WithDecimal(std::string s, const LocaleRules& rules) {
  size_t at = s.find('.');
  // Expects a "." in the text, so the numbers given to it must not have been written with a
  // locale's separator yet.
  if (at != std::string::npos) s.replace(at, 1, rules.decimal);
  return s;
}

std::string FormatReal(double d, int digits, const LocaleRules& rules) {
  char buf[64];
  // G drops trailing zeros and changes to an exponent when the number needs more than the given
  // digits, so 1e20 at 15 digits is "1E+20".
  std::snprintf(buf, sizeof buf, "%.*G", digits, d);
  return WithDecimal(buf, rules);
}

std::string FormatCy(int64_t v, const LocaleRules& rules) {
  bool neg = v < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64, which
  // has no positive counterpart.
  uint64_t a = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string s = std::to_string(a / 10000);
  uint64_t frac = a % 10000;
  if (frac) {
    char buf[8];
    // The fraction is padded to four digits before trailing zeros go, or leading zeros would be
    // lost: 10050 gives "0050", then "005", and the text is "1.005".
    std::snprintf(buf, sizeof buf, "%04llu", static_cast<unsigned long long>(frac));
    std::string f = buf;
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += '.' + f;
  }
  return WithDecimal(neg ? '-' + s : s, rules);
}

// --- reading a source ---------------------------------------------------------------------
HRESULT ReadNum(const VARIANT& v, VARTYPE target, const LocaleRules& rules, Num* n) {
  switch (v.vt) {
    case VT_EMPTY: n->kind = Num::Int; n->i = 0; return S_OK;
    case VT_I1: n->i = v.cVal; return S_OK;
    case VT_UI1: n->i = v.bVal; return S_OK;
    case VT_I2: n->i = v.iVal; return S_OK;
    case VT_UI2: n->i = v.uiVal; return S_OK;
    case VT_I4: n->i = v.lVal; return S_OK;
    case VT_UI4: n->i = v.ulVal; return S_OK;
    case VT_INT: n->i = v.intVal; return S_OK;
    case VT_UINT: n->i = v.uintVal; return S_OK;
    case VT_I8: n->i = v.llVal; return S_OK;
    case VT_INT_PTR: n->i = v.intptrVal; return S_OK;
    case VT_UI8: n->kind = Num::UInt; n->u = v.ullVal; return S_OK;
    case VT_UINT_PTR: n->kind = Num::UInt; n->u = v.uintptrVal; return S_OK;
    case VT_R4: n->kind = Num::Real; n->d = v.fltVal; return S_OK;
    case VT_R8: case VT_DATE: n->kind = Num::Real; n->d = v.vt == VT_R8 ? v.dblVal : v.date; return S_OK;
    case VT_CY: n->kind = Num::Cy; n->i = v.cyVal.int64; return S_OK;
    case VT_BOOL: n->kind = Num::Bool; n->i = v.boolVal ? -1 : 0; return S_OK;
    case VT_BSTR: {
      std::string text = ToUtf8(v.bstrVal);
      // Text meant for a DATE is read only as a date or time. There is no second attempt as a
      // number, so "45000" is a type mismatch.
      if (target == VT_DATE) {
        double d;
        if (!ParseDate(text, rules, &d)) return DISP_E_TYPEMISMATCH;
        n->kind = Num::Real;
        n->d = d;
        return S_OK;
      }
      // Other text for a BOOL falls through to the number parser, so "2" becomes true and "0"
      // false, while "yes" is a mismatch.
      if (target == VT_BOOL) {
        std::string t = Trim(text);
        if (EqualsNoCase(t, "True") || EqualsNoCase(t, "False")) {
          n->kind = Num::Bool;
          n->i = EqualsNoCase(t, "True") ? -1 : 0;
          return S_OK;
        }
      }
      return ParseNumber(text, rules, n) ? S_OK : DISP_E_TYPEMISMATCH;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// Rounds half to even, as automation does.
double RoundEven(double d) { return std::nearbyint(d); }

int64_t CyToIntRounded(int64_t cy) {
  // Works on the scaled integer, so no precision is lost in a double. The remainder has the sign
  // of the value, hence one test for each direction: 25000 stays 2, 35000 becomes 4 and -35000
  // becomes -4.
  int64_t q = cy / 10000, r = cy % 10000;
  if (r > 5000 || (r == 5000 && (q & 1))) ++q;
  if (r < -5000 || (r == -5000 && (q & 1))) --q;
  return q;
}

// The value as a signed integer within [lo, hi].
HRESULT ToSigned(const Num& n, int64_t lo, int64_t hi, int64_t* out) {
  switch (n.kind) {
    case Num::Int:
    case Num::Bool:
      if (n.i < lo || n.i > hi) return DISP_E_OVERFLOW;
      *out = n.i;
      return S_OK;
    case Num::UInt:
      // hi must not be negative, or the cast would turn it into a huge limit. The callers pass the
      // maximum of a signed type, and lo needs no test against an unsigned value.
      if (n.u > static_cast<uint64_t>(hi)) return DISP_E_OVERFLOW;
      *out = static_cast<int64_t>(n.u);
      return S_OK;
    case Num::Cy: {
      int64_t v = CyToIntRounded(n.i);
      if (v < lo || v > hi) return DISP_E_OVERFLOW;
      *out = v;
      return S_OK;
    }
    case Num::Real: {
      // NaN compares false with everything, so it would pass the range test below and reach a cast
      // with no defined result.
      if (std::isnan(n.d)) return DISP_E_OVERFLOW;
      // Rounding comes before the range test, so for VT_I1 127.4 is accepted as 127 while 127.5
      // becomes 128 and overflows.
      double r = RoundEven(n.d);
      // 2^63 is the first double above the int64 range.
      if (r < static_cast<double>(lo) || r >= 9223372036854775808.0 || r > static_cast<double>(hi))
        return DISP_E_OVERFLOW;
      *out = static_cast<int64_t>(r);
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToUnsigned(const Num& n, uint64_t hi, uint64_t* out) {
  switch (n.kind) {
    case Num::Bool:  // VARIANT_TRUE is all bits set
      *out = n.i ? hi : 0;
      return S_OK;
    case Num::UInt:
      if (n.u > hi) return DISP_E_OVERFLOW;
      *out = n.u;
      return S_OK;
    case Num::Real: {
      if (std::isnan(n.d)) return DISP_E_OVERFLOW;
      double r = RoundEven(n.d);
      // Small negatives that round to zero are accepted: -0.4 gives 0, while -0.6 gives -1 and
      // overflows. The 2^64 test is needed because the largest uint64 itself becomes 2^64 as a
      // double.
      if (r < 0 || r >= 18446744073709551616.0 || r > static_cast<double>(hi)) return DISP_E_OVERFLOW;
      *out = static_cast<uint64_t>(r);
      return S_OK;
    }
    // Int and Cy take the signed path with 0 as the lower limit, so negative values overflow
    // instead of wrapping. Only a true Bool, stored as -1, gets past this, through its own case
    // above.
    default: {
      int64_t s;
      HRESULT hr = ToSigned(n, 0, std::numeric_limits<int64_t>::max(), &s);
      if (FAILED(hr)) return hr;
      if (static_cast<uint64_t>(s) > hi) return DISP_E_OVERFLOW;
      *out = static_cast<uint64_t>(s);
      return S_OK;
    }
  }
}

double ToDouble(const Num& n) {
  switch (n.kind) {
    case Num::Int: case Num::Bool: return static_cast<double>(n.i);
    case Num::UInt: return static_cast<double>(n.u);
    case Num::Cy: return static_cast<double>(n.i) / 10000.0;
    case Num::Real: return n.d;
  }
  return 0;
}

// Tests the value unrounded, so a currency of 0.0001 or a double of 0.4 still counts as true.
// Going through an integer would make both false.
bool IsZero(const Num& n) {
  switch (n.kind) {
    case Num::UInt: return n.u == 0;
    case Num::Real: return n.d == 0;
    default: return n.i == 0;
  }
}

HRESULT ToCy(const Num& n, int64_t* out) {
  // The largest whole number that can be scaled by 10000 within int64, 922337203685477. Testing
  // against it first keeps the multiplications below from overflowing.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 10000;
  switch (n.kind) {
    case Num::Cy: *out = n.i; return S_OK;
    case Num::Int: case Num::Bool:
      if (n.i > kMax || n.i < -kMax) return DISP_E_OVERFLOW;
      *out = n.i * 10000;
      return S_OK;
    case Num::UInt:
      if (n.u > static_cast<uint64_t>(kMax)) return DISP_E_OVERFLOW;
      *out = static_cast<int64_t>(n.u) * 10000;
      return S_OK;
    case Num::Real: {
      double r = RoundEven(n.d * 10000.0);
      if (std::isnan(r) || r >= 9223372036854775808.0 || r < -9223372036854775808.0) return DISP_E_OVERFLOW;
      *out = static_cast<int64_t>(r);
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToText(const VARIANT& src, const Num& n, USHORT flags, const LocaleRules& rules, std::string* out) {
  // An empty source was read as the number 0, so it has to be caught here to give an empty text
  // instead of "0".
  if (src.vt == VT_EMPTY) {
    out->clear();
    return S_OK;
  }
  // A date was read as a Real, so without this case it would be printed as its day count.
  if (src.vt == VT_DATE) {
    if (src.date < kMinDate || src.date > kMaxDate) return E_INVALIDARG;
    return FormatDate(src.date, rules, out) ? S_OK : E_INVALIDARG;
  }
  switch (n.kind) {
    case Num::Bool:
      *out = (flags & VARIANT_ALPHABOOL) ? (n.i ? "True" : "False") : (n.i ? "-1" : "0");
      return S_OK;
    case Num::Int: *out = std::to_string(n.i); return S_OK;
    case Num::UInt: *out = std::to_string(n.u); return S_OK;
    case Num::Cy: *out = FormatCy(n.i, rules); return S_OK;
    // A float carries about seven digits. 0.1f widened to double would print as 0.100000001490116
    // with 15 digits, but gives 0.1 with 7.
    case Num::Real: *out = FormatReal(n.d, src.vt == VT_R4 ? 7 : 15, rules); return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

// Converts a plain (not by-reference) source into a fresh owned variant.
HRESULT Convert(const VARIANT& src, USHORT flags, VARTYPE vt, const LocaleRules& rules, VARIANT* out) {
  // Overwrites whatever out held, so it must not own anything yet. Its type is set to the target
  // only at the end, and a failed conversion leaves it VT_EMPTY.
  VariantInit(out);
  // Comes before the refusals below so that arrays, VT_NULL and VT_ERROR can still be copied to
  // their own type. The next line likewise lets even VT_NULL become VT_EMPTY.
  if (vt == src.vt) return VariantCopy(out, &src);
  if (vt == VT_EMPTY) return S_OK;
  if (src.vt == VT_NULL || vt == VT_NULL) return DISP_E_TYPEMISMATCH;
  if (src.vt & VT_ARRAY || vt & (VT_ARRAY | VT_BYREF)) return DISP_E_TYPEMISMATCH;

  // Interfaces: another interface by QueryInterface; a value through the object's
  // default property.
  if (src.vt == VT_UNKNOWN || src.vt == VT_DISPATCH) {
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      out->vt = vt;
      if (!src.punkVal) return S_OK;
      HRESULT hr = src.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                               reinterpret_cast<void**>(&out->punkVal));
      if (FAILED(hr)) ZeroVariant(out);
      return hr;
    }
    if (src.vt != VT_DISPATCH || !src.pdispVal || (flags & VARIANT_NOVALUEPROP)) return DISP_E_TYPEMISMATCH;
    VARIANT value;
    VariantInit(&value);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    HRESULT hr = src.pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr,
                                      nullptr);
    if (FAILED(hr)) return hr;
    // A default property that yields another object is refused, so the recursive call below cannot
    // follow a chain of objects and goes one level deep at most.
    if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) {
      VariantClear(&value);
      return DISP_E_TYPEMISMATCH;
    }
    hr = Convert(value, flags, vt, rules, out);
    VariantClear(&value);
    return hr;
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH || vt == VT_ERROR || src.vt == VT_ERROR)
    return DISP_E_TYPEMISMATCH;

  Num n;
  HRESULT hr = ReadNum(src, vt, rules, &n);
  if (FAILED(hr)) return hr;

  int64_t s = 0;
  uint64_t u = 0;
  switch (vt) {
    case VT_I1: hr = ToSigned(n, INT8_MIN, INT8_MAX, &s); if (SUCCEEDED(hr)) out->cVal = static_cast<CHAR>(s); break;
    case VT_I2: hr = ToSigned(n, INT16_MIN, INT16_MAX, &s); if (SUCCEEDED(hr)) out->iVal = static_cast<SHORT>(s); break;
    case VT_I4: hr = ToSigned(n, INT32_MIN, INT32_MAX, &s); if (SUCCEEDED(hr)) out->lVal = static_cast<LONG>(s); break;
    case VT_INT: hr = ToSigned(n, INT32_MIN, INT32_MAX, &s); if (SUCCEEDED(hr)) out->intVal = static_cast<INT>(s); break;
    case VT_I8: hr = ToSigned(n, INT64_MIN, INT64_MAX, &s); if (SUCCEEDED(hr)) out->llVal = s; break;
    case VT_INT_PTR: hr = ToSigned(n, INTPTR_MIN, INTPTR_MAX, &s); if (SUCCEEDED(hr)) out->intptrVal = s; break;
    case VT_UI1: hr = ToUnsigned(n, UINT8_MAX, &u); if (SUCCEEDED(hr)) out->bVal = static_cast<BYTE>(u); break;
    case VT_UI2: hr = ToUnsigned(n, UINT16_MAX, &u); if (SUCCEEDED(hr)) out->uiVal = static_cast<USHORT>(u); break;
    case VT_UI4: hr = ToUnsigned(n, UINT32_MAX, &u); if (SUCCEEDED(hr)) out->ulVal = static_cast<ULONG>(u); break;
    case VT_UINT: hr = ToUnsigned(n, UINT32_MAX, &u); if (SUCCEEDED(hr)) out->uintVal = static_cast<UINT>(u); break;
    case VT_UI8: hr = ToUnsigned(n, UINT64_MAX, &u); if (SUCCEEDED(hr)) out->ullVal = u; break;
    case VT_UINT_PTR: hr = ToUnsigned(n, UINTPTR_MAX, &u); if (SUCCEEDED(hr)) out->uintptrVal = u; break;
    case VT_R4: {
      double d = ToDouble(n);
      // Only finite values can overflow here; an infinity or a NaN passes into the float as it is.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
      out->fltVal = static_cast<float>(d);
      break;
    }
    case VT_R8: out->dblVal = ToDouble(n); break;
    case VT_DATE: {
      double d = ToDouble(n);
      // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
      if (!(d >= kMinDate && d <= kMaxDate)) return DISP_E_OVERFLOW;
      out->date = d;
      break;
    }
    case VT_CY: hr = ToCy(n, &s); if (SUCCEEDED(hr)) out->cyVal.int64 = s; break;
    case VT_BOOL: out->boolVal = IsZero(n) ? VARIANT_FALSE : VARIANT_TRUE; break;
    case VT_BSTR: {
      std::string text;
      hr = ToText(src, n, flags, rules, &text);
      if (FAILED(hr)) return hr;
      std::u16string w = ToUtf16(text);
      // The new string belongs to out and passes to the caller with it. An empty text gives a
      // string of length zero, not a null pointer.
      out->bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
      if (!out->bstrVal) return E_OUTOFMEMORY;
      break;
    }
    default:
      return DISP_E_BADVARTYPE;
  }
  if (FAILED(hr)) return hr;
  out->vt = vt;
  return S_OK;
}

}  // namespace
}  // namespace kest::com

using namespace kest::com;

STDAPI VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (!IsValidVariantVt(pvarSrc->vt)) return DISP_E_BADVARTYPE;
  if (!IsValidVariantVt(vt) && vt != VT_EMPTY && vt != VT_NULL) return DISP_E_BADVARTYPE;
  VARIANT src;
  if (pvarSrc->vt & VT_BYREF) {
    HRESULT hr = Dereference(pvarSrc, &src);
    if (FAILED(hr)) return hr;
  } else {
    // A bitwise copy that shares strings, arrays and interfaces with the caller's variant. It must
    // never be cleared; Convert makes its own copies of what it keeps.
    src = *pvarSrc;
  }
  VARIANT result;
  HRESULT hr = Convert(src, wFlags, vt, RulesOf(lcid), &result);
  // Convert left nothing to free, and the destination still has its old value.
  if (FAILED(hr)) return hr;
  // The source may be the destination: clear it only once the result exists.
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *pvargDest = result;
  return S_OK;
}

STDAPI VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
