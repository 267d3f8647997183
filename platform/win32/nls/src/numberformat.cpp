// GetNumberFormatA: a plain decimal text in the number format of a locale or of
// the caller.
#include <winerror.h>
#include <winnls.h>

#include <cstring>
#include <string>
#include <vector>

#include "localedata.h"
#include "nlsstate.h"

namespace kest::nls {
namespace {

// Formats a plain decimal text as a number with separators, digit groups and a sign, working on
// characters throughout, so no value passes through floating point. The entry point at the end
// checks its arguments, takes the settings from the caller's structure or the locale table, splits
// the text into integer and fraction digits, rounds, groups and signs them, and hands the result
// to CopyOut. Both sources of grouping end in this one structure, which Group then applies from
// the right.
struct Grouping {
  std::vector<int> sizes;  // from the decimal separator leftwards
  bool repeatLast = false;
};

// "3;0" groups by 3 throughout, "3" groups the last three digits only,
// "3;2;0" gives 3 then 2 repeated, "0" or "" no grouping.
Grouping ParseGrouping(const char* text) {
  Grouping g;
  std::vector<int> parts;
  // -1 means that no digit has been read since the last separator, so an empty field adds nothing
  // while a written 0 still counts as a part.
  int cur = -1;
  for (const char* p = text;; ++p) {
    if (*p >= '0' && *p <= '9') {
      cur = (cur < 0 ? 0 : cur * 10) + (*p - '0');
    } else {
      if (cur >= 0) parts.push_back(cur);
      cur = -1;
      if (!*p) break;
    }
  }
  // A final 0 is a repeat mark and not a size: "3;2;0" leaves the sizes 3 and 2 with repeatLast
  // set.
  if (!parts.empty() && parts.back() == 0) {
    parts.pop_back();
    g.repeatLast = true;
  }
  // Zero sizes must not reach Group, whose loop would never move its end leftwards on them.
  for (int v : parts)
    if (v > 0) g.sizes.push_back(v);
  if (g.sizes.empty()) g.repeatLast = false;
  return g;
}

// The caller's format writes the groups as digits: 3 is "3;0", 32 is "3;2;0",
// a final 0 digit ends the grouping (30 is "3").
Grouping GroupingFromNumber(UINT n) {
  if (n == 0) return {};
  std::string digits = std::to_string(n);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i) text += ';';
    text += digits[i];
  }
  // 32 has become "3;2" and now ends as "3;2;0"; 30 has become "3;0", and dropping two characters
  // leaves "3".
  if (digits.back() != '0') text += ";0";
  else text.pop_back(), text.pop_back();
  return ParseGrouping(text.c_str());
}

std::string Group(const std::string& digits, const Grouping& g, const std::string& sep) {
  if (g.sizes.empty()) return digits;
  std::vector<std::string> chunks;  // rightmost first
  size_t end = digits.size();
  size_t idx = 0;
  while (end > 0) {
    int size;
    // With 1234567, "3;2;0" gives 12,34,567, while "3" takes 567 and leaves 1234 as one chunk.
    if (idx < g.sizes.size()) size = g.sizes[idx];
    else if (g.repeatLast) size = g.sizes.back();
    else size = static_cast<int>(end);
    ++idx;
    size_t start = end > static_cast<size_t>(size) ? end - size : 0;
    chunks.push_back(digits.substr(start, end - start));
    end = start;
  }
  std::string out;
  for (size_t i = chunks.size(); i-- > 0;) {
    out += chunks[i];
    if (i) out += sep;
  }
  return out;
}

// Only digits, at most one '.', and an optional '-' in the first position.
bool ParseValue(const char* s, bool& negative, std::string& intPart, std::string& fracPart) {
  negative = false;
  const char* p = s;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  bool dot = false;
  bool anyDigit = false;
  for (; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      (dot ? fracPart : intPart) += *p;
      anyDigit = true;
    } else if (*p == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  // A lone "-" or "." is refused for want of a digit, but "5." and ".5" pass.
  return anyDigit;
}

}  // namespace
}  // namespace kest::nls

using namespace kest::nls;

int WINAPI GetNumberFormatA(LCID lcid, DWORD flags, LPCSTR value, const NUMBERFMTA* fmt, LPSTR buf, int cch) {
  const LocaleData* l = FindLocale(lcid);
  if (!l || !value || cch < 0 || (cch > 0 && !buf)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A caller's format admits no flags at all; without one, only LOCALE_NOUSEROVERRIDE passes.
  if (fmt ? flags != 0 : (flags & ~LOCALE_NOUSEROVERRIDE) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  UINT digits, leadingZero, negOrder;
  Grouping grouping;
  std::string decimal, thousand;
  if (fmt) {
    if (fmt->NumDigits > 9 || fmt->LeadingZero > 1 || fmt->NegativeOrder > 4 || !fmt->lpDecimalSep ||
        !fmt->lpThousandSep) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    digits = fmt->NumDigits;
    leadingZero = fmt->LeadingZero;
    negOrder = fmt->NegativeOrder;
    grouping = GroupingFromNumber(fmt->Grouping);
    decimal = fmt->lpDecimalSep;
    thousand = fmt->lpThousandSep;
  } else {
    digits = static_cast<UINT>(l->digits);
    leadingZero = static_cast<UINT>(l->leadingZero);
    negOrder = static_cast<UINT>(l->negNumber);
    grouping = ParseGrouping(l->grouping);
    decimal = l->decimal;
    thousand = l->thousand;
  }

  bool negative;
  std::string ip, fp;
  if (!ParseValue(value, negative, ip, fp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Round the decimal text half away from zero at the wanted fraction digits.
  bool roundUp = fp.size() > digits && fp[digits] >= '5';
  if (fp.size() > digits) fp.resize(digits);
  // After the cut fp holds at most digits characters, so this unsigned difference cannot wrap.
  fp.append(digits - fp.size(), '0');
  if (roundUp) {
    // The carry runs through fraction and integer part as one string: 9.995 at two digits gives
    // "999", then "000", then "1000", split into "10" and "00".
    std::string all = ip + fp;
    size_t i = all.size();
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0) all.insert(all.begin(), '1');
    else ++all[i - 1];
    ip = all.substr(0, all.size() - digits);
    fp = all.substr(all.size() - digits);
  }
  size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? std::string() : ip.substr(nz);
  bool zero = ip.empty() && fp.find_first_not_of('0') == std::string::npos;
  // Without fraction digits a zero is shown whatever leadingZero says, or the number would be
  // empty.
  if (ip.empty() && (leadingZero || digits == 0)) ip = "0";

  std::string number = ip.empty() ? std::string() : Group(ip, grouping, thousand);
  if (digits > 0) number += decimal + fp;
  // A value that rounds to zero carries no sign.
  if (negative && !zero) {
    // The sign text comes from the locale even when the caller supplies the format; order 0 uses
    // parentheses instead.
    std::string sign = l->negativeSign;
    switch (negOrder) {
      case 0: number = "(" + number + ")"; break;
      case 1: number = sign + number; break;
      case 2: number = sign + " " + number; break;
      case 3: number = number + sign; break;
      default: number = number + " " + sign; break;
    }
  }
  return CopyOut(number, buf, cch);
}
