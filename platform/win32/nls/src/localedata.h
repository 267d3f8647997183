// The built-in locale table: what GetLocaleInfo and the formatters read.
#pragma once

#include <wintypes.h>

#include <cstddef>

namespace kest::nls {

struct LocaleData {
  LCID lcid;
  // names
  const char* language;        // LOCALE_SLANGUAGE (as an English user interface shows it)
  const char* engLanguage;     // LOCALE_SENGLANGUAGE
  const char* nativeLanguage;  // LOCALE_SNATIVELANGNAME
  const char* abbrevLanguage;  // LOCALE_SABBREVLANGNAME
  const char* iso639;
  const char* engCountry;  // LOCALE_SENGCOUNTRY and LOCALE_SCOUNTRY
  const char* nativeCountry;
  const char* abbrevCountry;
  const char* iso3166;
  int countryCode;
  int oemCodePage;
  int ansiCodePage;
  const char* list;
  int measure;  // 0 metric, 1 U.S.
  // numbers
  int digits;
  const char* decimal;
  const char* thousand;
  const char* grouping;
  int leadingZero;
  int negNumber;
  const char* positiveSign;
  const char* negativeSign;
  // currency
  const char* currency;
  const char* intlSymbol;
  int currDigits;
  int currencyPos;  // LOCALE_ICURRENCY
  int negCurrency;  // LOCALE_INEGCURR
  // dates and times
  const char* shortDate;
  const char* longDate;
  const char* yearMonth;
  const char* timeFormat;
  const char* dateSep;
  const char* timeSep;
  const char* am;
  const char* pm;
  const char* era;
  int firstDayOfWeek;  // 0 Monday ... 6 Sunday
  int firstWeekOfYear;
  const char* const* days;  // 7 names, Monday first
  const char* const* abbrevDays;
  const char* const* months;  // 12 names
  const char* const* abbrevMonths;
};

extern const LocaleData kLocales[];
extern const size_t kLocaleCount;

// The table entry of a locale id after resolving the default locales (user,
// system, neutral sublanguage); null when the locale is not in the table.
const LocaleData* FindLocale(LCID lcid);

}  // namespace kest::nls
