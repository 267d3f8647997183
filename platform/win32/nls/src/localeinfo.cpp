// Locale enumeration, locale information and the default locales.
#include <winerror.h>
#include <winnls.h>

#include <kest/nlshooks.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "localedata.h"
#include "nlsstate.h"
#include <kest/utf.h>

namespace kest {
namespace {
// Holds the id of a row of kLocales throughout: it starts with one, and SetUserDefaultLCID stores
// only matches. ResolveLocale relies on this, as it returns the value without looking it up. Being
// atomic, it can be read while another thread sets it.
std::atomic<LCID> g_userDefault{0x0409};
}

// Accepts only the plain id of a row. LANGIDFROMLCID drops the upper 16 bits, so they are tested
// separately: 0x00010407 is refused here, although FindLocale accepts it. On failure the old
// default stays.
bool SetUserDefaultLCID(LCID lcid) {
  LCID id = LANGIDFROMLCID(lcid);
  for (size_t i = 0; i < nls::kLocaleCount; ++i) {
    if (nls::kLocales[i].lcid == id && (lcid >> 16) == 0) {
      g_userDefault = id;
      return true;
    }
  }
  return false;
}

LCID UserDefaultLCID() { return g_userDefault; }

}  // namespace kest

namespace kest::nls {

LCID ResolveLocale(LCID lcid) {
  LANGID lang = LANGIDFROMLCID(lcid);
  // The primary language is the low ten bits and the sublanguage the six above: 0x0400 splits into
  // 0 and 1, 0x0C00 into 0 and 3.
  if (PRIMARYLANGID(lang) == LANG_NEUTRAL) {
    // Neutral, user, system and the custom default ids all mean the user's locale.
    switch (SUBLANGID(lang)) {
      case SUBLANG_NEUTRAL:
      case SUBLANG_DEFAULT:
      case SUBLANG_SYS_DEFAULT:
      case 0x03:
      case 0x04:
      case 0x05:
        return UserDefaultLCID();
      default:
        return lcid;
    }
  }
  if (SUBLANGID(lang) == SUBLANG_NEUTRAL) {
    // The first row of the language wins, so the order of the table matters: 0x0009 becomes 0x0409
    // because the United States row stands before the United Kingdom one. The sort bits are kept.
    // A language without a row comes back unchanged, for FindLocale to reject.
    for (size_t i = 0; i < kLocaleCount; ++i)
      if (PRIMARYLANGID(kLocales[i].lcid) == PRIMARYLANGID(lang)) return (lcid & 0xFFFF0000u) | kLocales[i].lcid;
  }
  return lcid;
}

namespace {

template <typename Str, typename Ch>
int CopyOutT(const Str& value, Ch* buf, int cch) {
  // Counted in units of the buffer's type with the terminator, so "AM" needs 3.
  int need = static_cast<int>(value.size()) + 1;
  if (cch < 0 || (cch > 0 && !buf)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cch == 0) return need;
  // A short buffer gets nothing written to it, not a truncated text.
  if (cch < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // memcpy counts bytes, hence the factor: five UTF-16 units are ten bytes.
  std::memcpy(buf, value.data(), value.size() * sizeof(Ch));
  buf[value.size()] = 0;
  return need;
}

std::string Num(int v) { return std::to_string(v); }

// The order of day, month and year in a picture: 0 month-day-year,
// 1 day-month-year, 2 year-month-day.
int DateOrder(const char* picture) {
  const char* d = nullptr;
  const char* m = nullptr;
  const char* y = nullptr;
  bool quoted = false;
  for (const char* p = picture; *p; ++p) {
    // A quote switches literal text on or off, and a doubled quote switches twice and so changes
    // nothing. Skipping quoted letters keeps the d of the Swedish 'den ' from being taken for the
    // day.
    if (*p == '\'') quoted = !quoted;
    if (quoted) continue;
    if (*p == 'd' && !d) d = p;
    if (*p == 'M' && !m) m = p;
    if (*p == 'y' && !y) y = p;
  }
  // The year must stand before both others to give 2, as in "yyyy-MM-dd". "dd/MM/yyyy" gives 1,
  // and "M/d/yyyy" falls through to 0.
  if (y && (!d || y < d) && (!m || y < m)) return 2;
  if (d && m && d < m) return 1;
  return 0;
}

bool Contains(const char* s, const char* part) { return std::strstr(s, part) != nullptr; }

// The text of one information type; false when the type is unknown.
bool Lookup(const LocaleData& l, LCTYPE type, std::string& out) {
  // The ids of the seven days are consecutive, so the difference is the index: LOCALE_SDAYNAME3
  // gives 2, Wednesday. The other three name ranges work the same way.
  if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7) {
    out = l.days[type - LOCALE_SDAYNAME1];
    return true;
  }
  if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7) {
    out = l.abbrevDays[type - LOCALE_SABBREVDAYNAME1];
    return true;
  }
  if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12) {
    out = l.months[type - LOCALE_SMONTHNAME1];
    return true;
  }
  if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12) {
    out = l.abbrevMonths[type - LOCALE_SABBREVMONTHNAME1];
    return true;
  }
  char hex[16];
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE:
      // Four lower-case hex digits, such as "040c" for French. Query accepts only lower-case
      // letters when a number is asked for, so the two must agree.
      std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(l.lcid));
      out = hex;
      return true;
    case LOCALE_SLANGUAGE: out = l.language; return true;
    case LOCALE_SENGLANGUAGE: out = l.engLanguage; return true;
    case LOCALE_SNATIVELANGNAME: out = l.nativeLanguage; return true;
    case LOCALE_SABBREVLANGNAME: out = l.abbrevLanguage; return true;
    case LOCALE_SISO639LANGNAME: out = l.iso639; return true;
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY: out = Num(l.countryCode); return true;
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY: out = l.engCountry; return true;
    case LOCALE_SNATIVECTRYNAME: out = l.nativeCountry; return true;
    case LOCALE_SABBREVCTRYNAME: out = l.abbrevCountry; return true;
    case LOCALE_SISO3166CTRYNAME: out = l.iso3166; return true;
    case LOCALE_IDEFAULTCODEPAGE: out = Num(l.oemCodePage); return true;
    case LOCALE_IDEFAULTANSICODEPAGE: out = Num(l.ansiCodePage); return true;
    case LOCALE_SLIST: out = l.list; return true;
    case LOCALE_IMEASURE: out = Num(l.measure); return true;
    case LOCALE_IDIGITS: out = Num(l.digits); return true;
    case LOCALE_SDECIMAL:
    case LOCALE_SMONDECIMALSEP: out = l.decimal; return true;
    case LOCALE_STHOUSAND:
    case LOCALE_SMONTHOUSANDSEP: out = l.thousand; return true;
    case LOCALE_SGROUPING:
    case LOCALE_SMONGROUPING: out = l.grouping; return true;
    case LOCALE_ILZERO: out = Num(l.leadingZero); return true;
    case LOCALE_INEGNUMBER: out = Num(l.negNumber); return true;
    case LOCALE_SNATIVEDIGITS: out = "0123456789"; return true;
    case LOCALE_SPOSITIVESIGN: out = l.positiveSign; return true;
    case LOCALE_SNEGATIVESIGN: out = l.negativeSign; return true;
    case LOCALE_SCURRENCY: out = l.currency; return true;
    case LOCALE_SINTLSYMBOL: out = l.intlSymbol; return true;
    case LOCALE_ICURRDIGITS:
    case LOCALE_IINTLCURRDIGITS: out = Num(l.currDigits); return true;
    case LOCALE_ICURRENCY: out = Num(l.currencyPos); return true;
    case LOCALE_INEGCURR: out = Num(l.negCurrency); return true;
    case LOCALE_SDATE: out = l.dateSep; return true;
    case LOCALE_STIME: out = l.timeSep; return true;
    case LOCALE_SSHORTDATE: out = l.shortDate; return true;
    case LOCALE_SLONGDATE: out = l.longDate; return true;
    case LOCALE_SYEARMONTH: out = l.yearMonth; return true;
    case LOCALE_STIMEFORMAT: out = l.timeFormat; return true;
    // Worked out from the picture, not stored, so a changed short date brings this answer along,
    // as it does the century and leading zero answers below.
    case LOCALE_IDATE: out = Num(DateOrder(l.shortDate)); return true;
    case LOCALE_ILDATE: out = Num(DateOrder(l.longDate)); return true;
    // The search is case-sensitive: "HH:mm:ss" answers 1 and "h:mm:ss tt" answers 0.
    case LOCALE_ITIME: out = Contains(l.timeFormat, "H") ? "1" : "0"; return true;
    case LOCALE_ITIMEMARKPOSN: {
      const char* t = std::strchr(l.timeFormat, 't');
      const char* h = std::strpbrk(l.timeFormat, "hH");
      // Answers 1 only when the marker stands before the hour; "h:mm:ss tt" and a picture without
      // t both give 0.
      out = (t && h && t < h) ? "1" : "0";
      return true;
    }
    case LOCALE_ICENTURY: out = Contains(l.shortDate, "yyyy") ? "1" : "0"; return true;
    case LOCALE_ITLZERO: out = (Contains(l.timeFormat, "HH") || Contains(l.timeFormat, "hh")) ? "1" : "0"; return true;
    case LOCALE_IDAYLZERO: out = Contains(l.shortDate, "dd") ? "1" : "0"; return true;
    case LOCALE_IMONLZERO: out = Contains(l.shortDate, "MM") ? "1" : "0"; return true;
    case LOCALE_S1159: out = l.am; return true;
    case LOCALE_S2359: out = l.pm; return true;
    case LOCALE_ICALENDARTYPE: out = "1"; return true;
    case LOCALE_IFIRSTDAYOFWEEK: out = Num(l.firstDayOfWeek); return true;
    case LOCALE_IFIRSTWEEKOFYEAR: out = Num(l.firstWeekOfYear); return true;
    default: return false;
  }
}

// Shared part of the A and W calls: the text of the request, or false with the
// last error set.
bool Query(LCID lcid, LCTYPE type, std::string& out, bool& asNumber) {
  const LocaleData* l = FindLocale(lcid);
  if (!l) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  // Lookup compares whole type values, so the modifier bits have to go first.
  LCTYPE bare = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  if (!Lookup(*l, bare, out)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  // Only the numeric types can be returned as a number.
  bool hex = bare == LOCALE_ILANGUAGE || bare == LOCALE_IDEFAULTLANGUAGE;
  // The test looks at the text, not the type: "3;0" fails at the semicolon, and an empty string
  // fails too. It also lets NumberOf convert without error handling.
  if (asNumber && (out.empty() || out.find_first_not_of(hex ? "0123456789abcdef" : "0123456789") != std::string::npos)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  return true;
}

DWORD NumberOf(LCTYPE type, const std::string& text) {
  // The callers pass the type with its modifier bits still set, and the mask removes them. "0409"
  // must be read in base 16, giving 1033, where base 10 would give 409.
  LCTYPE bare = type & 0xFFFF;
  int base = (bare == LOCALE_ILANGUAGE || bare == LOCALE_IDEFAULTLANGUAGE) ? 16 : 10;
  return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, base));
}

// A number answer fills sizeof(DWORD) bytes, counted in units of the caller.
int CopyNumber(DWORD v, void* buf, int cch, int units) {
  if (cch < 0 || (cch > 0 && !buf)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cch == 0) return units;
  if (cch < units) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buf, &v, sizeof v);
  return units;
}

}  // namespace

int CopyOut(const std::string& value, char* buf, int cch) { return CopyOutT(value, buf, cch); }
int CopyOut(const std::u16string& value, char16_t* buf, int cch) { return CopyOutT(value, buf, cch); }

}  // namespace kest::nls

using namespace kest::nls;
using namespace kest;

BOOL WINAPI EnumSystemLocalesA(LOCALE_ENUMPROCA proc, DWORD flags) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (flags & ~(LCID_INSTALLED | LCID_SUPPORTED | LCID_ALTERNATE_SORTS)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return FALSE;
  }
  // The table has no alternate sorts; those are asked for alone or not at all.
  if (!(flags & (LCID_INSTALLED | LCID_SUPPORTED)) && (flags & LCID_ALTERNATE_SORTS)) return TRUE;
  for (size_t i = 0; i < kLocaleCount; ++i) {
    char text[16];
    // Eight hex digits without a prefix, such as "00000409". The buffer lives for one pass of the
    // loop, so a callback must copy what it wants to keep.
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(kLocales[i].lcid));
    // A callback that returns false ends the walk early, which still counts as success.
    if (!proc(text)) break;
  }
  return TRUE;
}

int WINAPI GetLocaleInfoA(LCID lcid, LCTYPE type, LPSTR buf, int cch) {
  std::string text;
  bool asNumber = false;
  if (!Query(lcid, type, text, asNumber)) return 0;
  if (asNumber) return CopyNumber(NumberOf(type, text), buf, cch, sizeof(DWORD));
  return CopyOut(text, buf, cch);
}

int WINAPI GetLocaleInfoW(LCID lcid, LCTYPE type, LPWSTR buf, int cch) {
  std::string text;
  bool asNumber = false;
  if (!Query(lcid, type, text, asNumber)) return 0;
  if (asNumber) return CopyNumber(NumberOf(type, text), buf, cch, sizeof(DWORD) / sizeof(WCHAR));
  // Converting before the copy makes the size check count UTF-16 units: "€" needs 2 here and 4 in
  // the A call.
  return CopyOut(Utf8ToUtf16(text), buf, cch);
}

// The user, system and thread calls read the same setting, so SetUserDefaultLCID changes them
// together.
LCID WINAPI GetUserDefaultLCID() { return kest::UserDefaultLCID(); }
LCID WINAPI GetSystemDefaultLCID() { return kest::UserDefaultLCID(); }
LANGID WINAPI GetUserDefaultLangID() { return LANGIDFROMLCID(kest::UserDefaultLCID()); }
LANGID WINAPI GetSystemDefaultLangID() { return LANGIDFROMLCID(kest::UserDefaultLCID()); }
LCID WINAPI GetThreadLocale() { return kest::UserDefaultLCID(); }

// The neutral test has to come before FindLocale, which would resolve 0x0400 to the user default
// and so report it as valid. A bad flag gives FALSE without a last error being set here.
BOOL WINAPI IsValidLocale(LCID lcid, DWORD flags) {
  if (flags & ~(LCID_INSTALLED | LCID_SUPPORTED)) return FALSE;
  // Only concrete locales are valid; the default ids are not locales of their own.
  if (PRIMARYLANGID(LANGIDFROMLCID(lcid)) == LANG_NEUTRAL || SUBLANGID(LANGIDFROMLCID(lcid)) == SUBLANG_NEUTRAL)
    return FALSE;
  return FindLocale(lcid) != nullptr;
}

// An id that cannot be resolved comes back unchanged, with no error reported.
LCID WINAPI ConvertDefaultLocale(LCID lcid) { return ResolveLocale(lcid); }
