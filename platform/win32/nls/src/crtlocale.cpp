// The compatibility locale of the run-time library functions. Numbers are read
// and written through a private "C" locale object, with the separators of the
// compatibility locale translated, so glibc's global locale is never touched.
#include <kest/crtlocale.h>
#include <kest/nlshooks.h>

#include <winnls.h>

#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <vector>

#include "localedata.h"

namespace kest::crt {
namespace {

using kest::nls::LocaleData;

// Windows' category order, also the order of a combined LC_ALL name.
enum Cat { kCollate, kCtype, kMonetary, kNumeric, kTime, kCatCount };
// Indexed by Cat, so the order must match the enum.
const char* const kCatNames[] = {"LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME"};

// The one process-wide locale. cats, names and allName describe the same choice and must change
// together under lock. conv points into the strings next to it, so a State must not be copied or
// moved.
struct State {
  std::recursive_mutex lock;
  std::array<const LocaleData*, kCatCount> cats{};  // null: the "C" locale
  std::array<std::string, kCatCount> names{"C", "C", "C", "C", "C"};
  std::string allName = "C";
  // localeconv's strings
  std::string decimal = ".", thousands, grouping, intlSymbol, currency, monDecimal, monThousands, monGrouping,
              positive, negative;
  // Starts zeroed; a null decimal_point tells localeconv that Refresh has not run yet.
  struct lconv conv {};
};

// Built on first use, so it also works for callers that run during static initialisation.
State& S() {
  static State s;
  return s;
}

// Created once and kept for the life of the process. strtod and FormatDouble both use it, which
// makes "." the radix whatever the global locale is.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool EqualNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool LanguageMatches(const LocaleData& l, const std::string& s) {
  return EqualNoCase(s, l.engLanguage) || EqualNoCase(s, l.abbrevLanguage) || EqualNoCase(s, l.iso639);
}
bool CountryMatches(const LocaleData& l, const std::string& s) {
  return EqualNoCase(s, l.engCountry) || EqualNoCase(s, l.abbrevCountry) || EqualNoCase(s, l.iso3166);
}

// A Windows locale name; out is null for "C". False when the name is unknown.
bool ParseName(const std::string& name, const LocaleData*& out) {
  // out stays null until every check has passed, so a failed parse never hands back a
  // half-accepted locale.
  out = nullptr;
  if (name == "C") return true;
  std::string base = name, codePage;
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    base = name.substr(0, dot);
    codePage = name.substr(dot + 1);
  }
  const LocaleData* found = nullptr;
  // Both "" and a bare code page such as ".1252" lead here and take the user default.
  if (base.empty()) {
    found = kest::nls::FindLocale(kest::UserDefaultLCID());
  } else {
    std::string lang = base, country;
    // Splits at the first separator: "de-DE" gives the language "de" and the country "DE".
    size_t sep = base.find_first_of("_-");
    if (sep != std::string::npos) {
      lang = base.substr(0, sep);
      country = base.substr(sep + 1);
    }
    // The first match in the table wins, so a language without a country stands for its earliest
    // entry there.
    for (size_t i = 0; i < kest::nls::kLocaleCount && !found; ++i) {
      const LocaleData& l = kest::nls::kLocales[i];
      if (LanguageMatches(l, lang) && (country.empty() || CountryMatches(l, country))) found = &l;
    }
  }
  if (!found) return false;
  if (!codePage.empty()) {
    // The code page is checked but not stored: NameOf reports the ANSI code page of the locale
    // whichever accepted form was asked for.
    std::string cp = std::to_string(found->ansiCodePage), oem = std::to_string(found->oemCodePage);
    if (!(codePage == cp || codePage == oem || codePage == "65001" || EqualNoCase(codePage, "utf8") ||
          EqualNoCase(codePage, "utf-8") || EqualNoCase(codePage, "ACP") || EqualNoCase(codePage, "OCP")))
      return false;
  }
  out = found;
  return true;
}

std::string NameOf(const LocaleData* l) {
  if (!l) return "C";
  return std::string(l->engLanguage) + "_" + l->engCountry + "." + std::to_string(l->ansiCodePage);
}

// "3;0" -> "\3", "3" -> "\3\x7f" (no repetition), "3;2;0" -> "\3\2".
std::string CrtGrouping(const char* text) {
  std::vector<int> parts;
  // -1 means that no number is being read, which keeps a real 0 apart from an empty field.
  int cur = -1;
  for (const char* p = text;; ++p) {
    if (*p >= '0' && *p <= '9') {
      cur = (cur < 0 ? 0 : cur * 10) + (*p - '0');
    } else {
      if (cur >= 0) parts.push_back(cur);
      cur = -1;
      // Leaving only after the push lets the terminating null close the last number.
      if (!*p) break;
    }
  }
  std::string g;
  // No number at all, or a leading 0, means no grouping, which lconv expresses as an empty string.
  if (parts.empty() || parts[0] == 0) return g;
  bool repeat = parts.back() == 0;
  if (repeat) parts.pop_back();
  for (int v : parts) g += static_cast<char>(v);
  // In an lconv grouping the end of the string repeats the last size, while CHAR_MAX ends the
  // grouping there.
  if (!repeat) g += static_cast<char>(CHAR_MAX);
  return g;
}

// The 16 documented negative currency forms as (symbol first, blank, sign place).
const int kNegCurr[16][3] = {{1, 0, 0}, {1, 0, 1}, {1, 0, 3}, {1, 0, 2}, {0, 0, 0}, {0, 0, 1},
                             {0, 0, 3}, {0, 0, 2}, {0, 1, 1}, {1, 1, 1}, {0, 1, 2}, {1, 1, 2},
                             {1, 1, 3}, {0, 1, 4}, {1, 1, 0}, {0, 1, 0}};

// Rebuilds conv from the numeric and monetary categories. All strings are assigned before their
// pointers are taken, because an assignment can move a string's buffer. A null locale gives the
// "C" conventions.
void Refresh(State& s) {
  const LocaleData* n = s.cats[kNumeric];
  const LocaleData* m = s.cats[kMonetary];
  s.decimal = n ? n->decimal : ".";
  s.thousands = n ? n->thousand : "";
  s.grouping = n ? CrtGrouping(n->grouping) : "";
  s.intlSymbol = m ? m->intlSymbol : "";
  s.currency = m ? m->currency : "";
  s.monDecimal = m ? m->decimal : "";
  s.monThousands = m ? m->thousand : "";
  s.monGrouping = m ? CrtGrouping(m->grouping) : "";
  s.positive = m ? m->positiveSign : "";
  s.negative = m ? m->negativeSign : "";
  struct lconv& c = s.conv;
  c = {};
  c.decimal_point = s.decimal.data();
  c.thousands_sep = s.thousands.data();
  c.grouping = s.grouping.data();
  c.int_curr_symbol = s.intlSymbol.data();
  c.currency_symbol = s.currency.data();
  c.mon_decimal_point = s.monDecimal.data();
  c.mon_thousands_sep = s.monThousands.data();
  c.mon_grouping = s.monGrouping.data();
  c.positive_sign = s.positive.data();
  c.negative_sign = s.negative.data();
  // CHAR_MAX is lconv's mark for a value the locale does not provide, as in the "C" locale.
  char none = CHAR_MAX;
  if (m) {
    // The low bit puts the symbol after the amount and the next bit adds a blank: 3 gives
    // p_cs_precedes 0 and p_sep_by_space 1. The masks here and below keep both values within
    // range.
    int pos = m->currencyPos & 3;
    // For example, negCurrency 8 picks {0, 1, 1}: the symbol follows the amount after a blank, and
    // the sign stands before both.
    const int* neg = kNegCurr[m->negCurrency & 15];
    c.int_frac_digits = c.frac_digits = static_cast<char>(m->currDigits);
    c.p_cs_precedes = static_cast<char>(pos == 0 || pos == 2);
    c.p_sep_by_space = static_cast<char>(pos >= 2);
    c.p_sign_posn = 1;
    c.n_cs_precedes = static_cast<char>(neg[0]);
    c.n_sep_by_space = static_cast<char>(neg[1]);
    c.n_sign_posn = static_cast<char>(neg[2]);
  } else {
    c.int_frac_digits = c.frac_digits = c.p_cs_precedes = c.p_sep_by_space = none;
    c.n_cs_precedes = c.n_sep_by_space = c.p_sign_posn = c.n_sign_posn = none;
  }
  c.int_p_cs_precedes = c.p_cs_precedes;
  c.int_p_sep_by_space = c.p_sep_by_space;
  c.int_n_cs_precedes = c.n_cs_precedes;
  c.int_n_sep_by_space = c.n_sep_by_space;
  c.int_p_sign_posn = c.p_sign_posn;
  c.int_n_sign_posn = c.n_sign_posn;
}

// One shared name is reported as it is; mixed categories are joined as
// "LC_COLLATE=...;LC_CTYPE=...", the form setlocale takes apart again. Must run after names has
// changed.
void UpdateAllName(State& s) {
  bool same = true;
  for (int i = 1; i < kCatCount; ++i) same = same && s.names[i] == s.names[0];
  if (same) {
    s.allName = s.names[0];
    return;
  }
  s.allName.clear();
  for (int i = 0; i < kCatCount; ++i) {
    if (i) s.allName += ";";
    s.allName += std::string(kCatNames[i]) + "=" + s.names[i];
  }
}

// LC_ALL gives -1 just like an unknown category, so setlocale has to test for it separately.
int CatOf(int category) {
  if (category == LC_COLLATE) return kCollate;
  if (category == LC_CTYPE) return kCtype;
  if (category == LC_MONETARY) return kMonetary;
  if (category == LC_NUMERIC) return kNumeric;
  if (category == LC_TIME) return kTime;
  return -1;
}

// Translates the compatibility decimal point to "." for the "C" reader and makes
// a literal "." stop the number where it is not the decimal point. map[i] is
// the offset in the original text of translated character i.
std::string Translate(const char* text, const std::string& decimal, std::vector<size_t>& map) {
  std::string out;
  size_t i = 0;
  size_t n = std::strlen(text);
  while (i < n) {
    if (!decimal.empty() && std::strncmp(text + i, decimal.c_str(), decimal.size()) == 0) {
      out += '.';
      map.push_back(i);
      i += decimal.size();
      continue;
    }
    // No number can contain \x01, so under a decimal comma "12.5" becomes "12", \x01, "5" and
    // reading stops after 12.
    out += text[i] == '.' ? '\x01' : text[i];
    map.push_back(i);
    ++i;
  }
  // One entry more than there are characters, for a number that runs to the end of the text.
  map.push_back(n);
  return out;
}

}  // namespace

// The result points into State and is overwritten by later calls, so a caller that wants to
// restore a locale must copy the name first.
char* setlocale(int category, const char* name) {
  State& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  int cat = CatOf(category);
  if (category != LC_ALL && cat < 0) return nullptr;
  if (!name) return (category == LC_ALL ? s.allName : s.names[cat]).data();

  std::string text = name;
  if (category == LC_ALL && text.find('=') != std::string::npos) {
    // A combined name as returned for mixed categories.
    std::array<const LocaleData*, kCatCount> cats = s.cats;
    // Items are parsed into a copy, so a bad one halfway through returns null with the state
    // untouched. Categories the text does not mention keep their locale.
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find(';', pos);
      if (end == std::string::npos) end = text.size();
      std::string item = text.substr(pos, end - pos);
      size_t eq = item.find('=');
      if (eq == std::string::npos) return nullptr;
      int c = -1;
      for (int i = 0; i < kCatCount; ++i)
        if (item.compare(0, eq, kCatNames[i]) == 0) c = i;
      if (c < 0 || !ParseName(item.substr(eq + 1), cats[c])) return nullptr;
      pos = end + 1;
    }
    s.cats = cats;
    for (int i = 0; i < kCatCount; ++i) s.names[i] = NameOf(cats[i]);
  } else {
    const LocaleData* l;
    if (!ParseName(text, l)) return nullptr;
    for (int i = 0; i < kCatCount; ++i) {
      if (category != LC_ALL && i != cat) continue;
      s.cats[i] = l;
      s.names[i] = NameOf(l);
    }
  }
  UpdateAllName(s);
  Refresh(s);
  return (category == LC_ALL ? s.allName : s.names[cat]).data();
}

struct lconv* localeconv() {
  State& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // Before the first setlocale the pointers are still null, so they are filled in here.
  if (!s.conv.decimal_point) Refresh(s);
  return &s.conv;
}

double strtod(const char* text, char** end) {
  std::string decimal;
  {
    // The separator is copied under the lock, so the parsing runs without it and a setlocale on
    // another thread can't change it midway.
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    decimal = s.cats[kNumeric] ? s.cats[kNumeric]->decimal : ".";
  }
  std::vector<size_t> map;
  std::string t = Translate(text, decimal, map);
  char* stop = nullptr;
  double v = strtod_l(t.c_str(), &stop, CLocale());
  // stop is an offset in the translated copy, and map turns it back into one in the caller's text.
  // The two differ after a decimal separator longer than one byte.
  if (end) *end = const_cast<char*>(text) + map[static_cast<size_t>(stop - t.c_str())];
  return v;
}

double atof(const char* text) { return kest::crt::strtod(text, nullptr); }

// Literal text is kept apart from the number so that only the number's radix is translated: "No.
// %.1f" keeps its first dot under a decimal comma.
std::string FormatDouble(const char* spec, double value) {
  if (!spec) return {};
  // Split into literal text before, the one conversion, and literal text after.
  std::string before, conv, after;
  bool seen = false;
  for (const char* p = spec; *p;) {
    if (*p != '%') {
      (seen ? after : before) += *p++;
      continue;
    }
    if (p[1] == '%') {
      (seen ? after : before) += '%';
      p += 2;
      continue;
    }
    if (seen) return {};
    // Walks flags, width, precision and length by hand. A '*' matches none of these and is refused
    // below, since it would make snprintf read an argument that is not passed.
    const char* q = p + 1;
    while (*q && std::strchr("-+ #0", *q)) ++q;
    while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    if (*q == '.') {
      ++q;
      while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    }
    if (*q == 'l' || *q == 'L') ++q;
    // The test for the end comes first because strchr also finds the terminating null and would
    // accept a cut-off "%.2".
    if (!*q || !std::strchr("fFeEgGaA", *q)) return {};
    conv.assign(p, static_cast<size_t>(q + 1 - p));
    if (conv.find('L') != std::string::npos) return {};  // would read a long double
    seen = true;
    p = q + 1;
  }
  if (!seen) return {};
  // Printed in the private "C" locale of this thread, so the radix is ".".
  char buf[512];
  // uselocale affects this thread alone. The old locale is put back before any return, so the
  // caller's own printf calls are not changed.
  locale_t old = uselocale(CLocale());
  int n = std::snprintf(buf, sizeof buf, conv.c_str(), value);
  uselocale(old);
  // A number that does not fit is refused, not cut: "%600.2f" needs 600 characters and gives the
  // empty string.
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return {};
  std::string number = buf;
  std::string decimal;
  {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    decimal = s.cats[kNumeric] ? s.cats[kNumeric]->decimal : ".";
  }
  // At most one dot can occur, and "inf", "nan" or "%.0f" output has none.
  size_t dot = number.find('.');
  if (dot != std::string::npos) number.replace(dot, 1, decimal);
  return before + number + after;
}

}  // namespace kest::crt
