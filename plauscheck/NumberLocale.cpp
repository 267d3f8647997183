/*
 * Reads a locale's number characters through Windows national language support and converts
 * between plain number text and doubles. YNumberLocale::Read gathers the separators, signs and
 * digit count. Callers can then strip grouping and signs with RemoveAll and RemoveFirst and pass
 * the rest to ReadLeadingDouble with the same decimal text. FormatLocaleNumber goes the other way
 * and takes its settings straight from the system.
 */
#include "NumberLocale.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include <windows.h>

namespace {

std::string Info(LCID lcid, LCTYPE type) {
  char buf[16] = "";
  if (GetLocaleInfoA(lcid, type, buf, sizeof buf) <= 0) return {};
  return buf;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

YNumberLocale YNumberLocale::Read(LCID lcid) {
  YNumberLocale l;
  l.decimal = Info(lcid, LOCALE_SDECIMAL);
  l.thousand = Info(lcid, LOCALE_STHOUSAND);
  l.plus = Info(lcid, LOCALE_SPOSITIVESIGN);
  if (l.plus.empty()) l.plus = "+";
  l.minus = Info(lcid, LOCALE_SNEGATIVESIGN);
  if (l.minus.empty()) l.minus = "-";
  char digits[3] = "";
  if (GetLocaleInfoA(lcid, LOCALE_IDIGITS, digits, sizeof digits) > 0) l.digits = std::atol(digits);
  return l;
}

bool FormatLocaleNumber(LCID lcid, const std::string& plain, std::string* out) {
  char buf[200];
  if (GetNumberFormatA(lcid, 0, plain.c_str(), nullptr, buf, sizeof buf) <= 0) return false;
  out->assign(buf);
  return true;
}

void RemoveAll(std::string& text, const std::string& s) {
  if (s.empty()) return;
  // The search restarts at the front after each erase, so a match formed by closing a gap goes
  // too: removing "ab" from "aabb" leaves nothing.
  for (size_t at = text.find(s); at != std::string::npos; at = text.find(s)) text.erase(at, s.size());
}

void RemoveFirst(std::string& text, const std::string& s) {
  if (s.empty()) return;
  size_t at = text.find(s);
  if (at != std::string::npos) text.erase(at, s.size());
}

double ReadLeadingDouble(const std::string& text, const std::string& decimal) {
  // Rewritten into the C form first, so the reader never depends on a locale.
  size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string c;
  // A plus is skipped and not copied, because std::from_chars accepts a leading minus but no plus.
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') c += '-';
    ++i;
  }
  size_t intDigits = 0, fracDigits = 0;
  while (i < n && IsDigit(text[i])) c += text[i++], ++intDigits;
  if (!decimal.empty() && text.compare(i, decimal.size(), decimal) == 0) {
    size_t j = i + decimal.size();
    std::string frac;
    while (j < n && IsDigit(text[j])) frac += text[j++], ++fracDigits;
    // A separator counts only with a digit on at least one side: with "," as decimal, "1234,5"
    // becomes "1234.5" and ",5" becomes ".5", while "," alone reads as 0.
    if (intDigits + fracDigits > 0) {
      c += '.';
      c += frac;
      i = j;
    }
  }
  if (intDigits + fracDigits == 0) return 0.0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    // The exponent is built apart and added once a digit is found, so "12e+" still reads as 12.
    std::string exp = "e";
    if (j < n && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    if (j < n && IsDigit(text[j])) {
      while (j < n && IsDigit(text[j])) exp += text[j++];
      c += exp;
    }
  }
  double v = 0.0;
  auto r = std::from_chars(c.data(), c.data() + c.size(), v);
  if (r.ec != std::errc()) v = std::strtod(c.c_str(), nullptr);  // beyond the range: as the reader answers
  return v;
}
