// Integers and floating numbers in the checker's locale, and their ranges.
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>

#include <compare>  // before the method headers, which need it
#include <method/Method.h>

#include "IfacePtr.h"
#include "NumberLocale.h"
#include "NumberPatterns.h"
#include "PlausiCore.h"

namespace {

// Converts whole and floating numbers between stored values and texts in the locale of the
// context, whose signs and separators are read afresh on each call. An entry loses its thousand
// separators, must fit one of the compiled patterns, loses plus sign and blanks, and is then both
// converted and formatted again for display. Value and text are replaced only when all of this has
// succeeded. The range checks run the conversion first and then ask the method for the limits, so
// they need a context with a method.
CString ToCString(const std::string& s) { return CString(s.c_str(), static_cast<int>(s.size())); }
std::string ToStd(const CString& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

// The locale's number text without its decimal separator and fraction digits.
void DropFraction(std::string& formatted, const YNumberLocale& loc) {
  // An empty separator would be found at position 0, and the erase would then take the leading
  // digits.
  if (loc.decimal.empty()) return;
  size_t at = formatted.find(loc.decimal);
  // Only the separator and its digits go, and whatever follows them stays. With "." and two
  // digits, "1,234.00" becomes "1,234" and "5.00-" becomes "5-".
  if (at != std::string::npos) formatted.erase(at, loc.decimal.size() + static_cast<size_t>(loc.digits));
}

// Integers are stored as 32-bit values in the model database's own range.
bool ReadInt32(const std::string& s, long* out) {
  const char* p = s.c_str();
  const char* end = p + s.size();
  while (p < end && *p == ' ') ++p;
  // from_chars accepts a minus sign but no plus sign.
  if (p < end && *p == '+') ++p;
  int64_t v = 0;
  auto r = std::from_chars(p, end, v);
  // The number has to reach the end of the text; trailing characters are refused rather than
  // ignored.
  if (r.ec != std::errc() || r.ptr != end) return false;
  // long has 32 bits on Windows, so the number is read into 64 bits first and narrowed only when
  // it fits.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<long>(v);
  return true;
}

}  // namespace

const YPlausiCore::Patterns& YPlausiCore::PatternsFor(const std::string& plus, const std::string& minus,
                                                       const std::string& decimal) {
  if (!m_patterns) m_patterns = std::make_unique<Patterns>();
  // One set of patterns is kept and compiled again only when the signs or the decimal separator
  // differ. The reference returned is to this shared set, so a later call with other characters
  // changes what it shows.
  if (!m_patterns->Fits(plus, minus, decimal)) m_patterns->Compile(plus, minus, decimal);
  return *m_patterns;
}

long YPlausiCore::ConvertLong(CString* text, long* value, BOOL toText) {
  const YNumberLocale loc = YNumberLocale::Read(m_lcid);
  if (toText) {
    std::string formatted;
    if (!FormatLocaleNumber(m_lcid, std::to_string(*value), &formatted)) {
      m_strLastError.Empty();
      return PLAUSI_E_LONG;
    }
    DropFraction(formatted, loc);
    *text = ToCString(formatted);
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  if (text->IsEmpty()) return PLAUSI_OK;
  std::string s = ToStd(*text);
  // The patterns are built from signs and decimal separator alone, so the thousand separators have
  // to go before the test.
  RemoveAll(s, loc.thousand);
  const Patterns& pats = PatternsFor(loc.plus, loc.minus, loc.decimal);
  if (!Patterns::AnyFits(pats.integer, s)) {
    m_strLastError.Empty();
    return PLAUSI_E_LONG;
  }
  RemoveFirst(s, loc.plus);
  RemoveAll(s, " ");
  std::string formatted;
  if (!FormatLocaleNumber(m_lcid, s, &formatted)) return PLAUSI_E_LONG;
  long v = 0;
  if (!ReadInt32(s, &v)) {
    // Beyond the stored range: refused rather than kept with other digits than shown.
    m_strLastError.Empty();
    return PLAUSI_E_LONG;
  }
  *value = v;
  DropFraction(formatted, loc);
  *text = ToCString(formatted);
  m_strLastError.Empty();
  return PLAUSI_OK;
}

long YPlausiCore::ConvertDouble(CString* text, double* value, BOOL toText) {
  const YNumberLocale loc = YNumberLocale::Read(m_lcid);
  if (toText) {
    // The C locale is never switched, so "%f" always writes a decimal point.
    char buf[512];
    // Six decimals are written, rounded. The largest double has 309 digits before the point, so at
    // most 317 characters are needed and the buffer always holds them.
    std::snprintf(buf, sizeof buf, "%f", *value);
    std::string formatted;
    if (!FormatLocaleNumber(m_lcid, buf, &formatted)) {
      m_strLastError.Empty();
      return PLAUSI_E_DOUBLE;
    }
    *text = ToCString(formatted);
    return PLAUSI_OK;
  }
  if (text->IsEmpty()) return PLAUSI_OK;
  std::string s = ToStd(*text);
  RemoveAll(s, loc.thousand);
  const Patterns& pats = PatternsFor(loc.plus, loc.minus, loc.decimal);
  if (!Patterns::AnyFits(pats.floating, s)) {
    m_strLastError.Empty();
    return PLAUSI_E_DOUBLE;
  }
  RemoveFirst(s, loc.plus);
  RemoveAll(s, " ");
  // Must come before the replacement below, because it looks for the locale's separator while the
  // formatter is given a point: with a decimal comma, "1234,5" is read as 1234.5 and then passed
  // on as "1234.5". Rounding in the formatted text does not reach the value.
  const double v = ReadLeadingDouble(s, loc.decimal);
  if (!loc.decimal.empty()) {
    size_t at = s.find(loc.decimal);
    if (at != std::string::npos) s.replace(at, loc.decimal.size(), ".");
  }
  std::string formatted;
  if (!FormatLocaleNumber(m_lcid, s, &formatted)) {
    m_strLastError.Empty();
    return PLAUSI_E_DOUBLE;
  }
  *value = v;
  *text = ToCString(formatted);
  m_strLastError.Empty();
  return PLAUSI_OK;
}

long YPlausiCore::RangeCheck(long attrType, double value) {
  IfacePtr<IAttr> attr(MethodInterface(IID_IAttr));
  if (!attr) {
    m_strLastError.Empty();
    return PLAUSI_E_METHOD;
  }
  AttrRangeRecord range{};
  if (attr->GetAttrRange(attrType, &range) != S_OK) {
    m_strLastError.Empty();
    return PLAUSI_E_METHOD;
  }
  // Both limits belong to the range: with a minimum of 10, 10 passes and 9.99 is below.
  if (static_cast<double>(range.minimum) > value) return PLAUSI_E_BELOWMIN;
  if (static_cast<double>(range.maximum) < value) return PLAUSI_E_ABOVEMAX;
  m_strLastError.Empty();
  return PLAUSI_OK;
}

long YPlausiCore::CheckLongRange(long attrType, CString* text, long* value, BOOL toText) {
  long rc = ConvertLong(text, value, toText);
  if (rc == PLAUSI_E_LONG) return rc;
  // For an empty entry the conversion succeeds without setting the value, so there is nothing to
  // compare.
  if (text->IsEmpty()) return PLAUSI_OK;
  // Text and value are already written at this point. A number outside the range keeps its text,
  // and only the return code tells.
  return RangeCheck(attrType, static_cast<double>(*value));
}

long YPlausiCore::CheckDoubleRange(long attrType, CString* text, double* value, BOOL toText) {
  long rc = ConvertDouble(text, value, toText);
  if (rc == PLAUSI_E_DOUBLE) return rc;
  if (text->IsEmpty()) return PLAUSI_OK;
  // As for whole numbers, a range error comes after text and value have been written.
  return RangeCheck(attrType, *value);
}
