// The characters a locale writes numbers with, read from the national language
// support on every call. The process's C locale is never switched for them, so
// nothing else in the process starts writing decimal commas.
#pragma once

#include <string>

#include <wintypes.h>

struct YNumberLocale {
  std::string decimal;   // may be empty: then the patterns hold nothing for it
  std::string thousand;  // may be empty: then nothing is removed
  std::string plus;      // the positive sign, "+" when the locale has none
  std::string minus;     // the negative sign, "-" when the locale has none
  long digits = 0;       // fraction digits; 0 when they cannot be read

  static YNumberLocale Read(LCID lcid);
};

// The locale's number text of a plain number ("-1234.5"), grouped, with the
// locale's decimal separator and fraction digits. False when the plain text is
// no number or the result needs more than 199 characters.
bool FormatLocaleNumber(LCID lcid, const std::string& plain, std::string* out);

// Every occurrence of s removed (nothing when s is empty), and the first only.
void RemoveAll(std::string& text, const std::string& s);
void RemoveFirst(std::string& text, const std::string& s);

// The longest leading decimal number as the run-time library's reader takes
// it (blanks, sign, digits, fraction after `decimal`, exponent); 0 when there
// is none.
double ReadLeadingDouble(const std::string& text, const std::string& decimal);
