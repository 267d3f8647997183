// GetNumberFormatA: what text it accepts, and the locale and caller formats.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// Formats with the locale's own rules when fmt is null and with the caller's otherwise. The result
// is "<fail>" on a zero return; on success the count must include the terminator.
std::string Format(LCID lcid, const char* value, const NUMBERFMTA* fmt = nullptr) {
  char buf[200];
  int n = GetNumberFormatA(lcid, 0, value, fmt, buf, sizeof buf);
  if (n == 0) return "<fail>";
  EXPECT_EQ(static_cast<size_t>(n), std::string(buf).size() + 1);
  return buf;
}

}  // namespace

// Input always uses a dot for the fraction, whatever the locale writes. Rounding comes before
// grouping: 999.995 rounds to 1000.00 and only then gets its comma, giving 1,000.00.
TEST(GetNumberFormat, FormatsInTheLocalesOwnFormat) {
  struct Case {
    LCID lcid;
    const char* value;
    const char* want;
  } cases[] = {
      {0x0407, "1234567", "1.234.567,00"},
      {0x0407, "1234", "1.234,00"},
      {0x0407, "12.5", "12,50"},
      {0x0407, "12", "12,00"},
      {0x0407, "-12", "-12,00"},
      {0x0407, "123", "123,00"},
      {0x0409, "1234.5", "1,234.50"},
      {0x0409, "-1234.5", "-1,234.50"},
      {0x0409, "0", "0.00"},
      {0x0409, ".5", "0.50"},
      {0x0409, "5.", "5.00"},
      {0x0409, "007", "7.00"},
      {0x0409, "1234567.125", "1,234,567.13"},  // half away from zero
      {0x0409, "-0.005", "-0.01"},
      {0x0409, "0.004", "0.00"},
      {0x0409, "999.995", "1,000.00"},  // the carry runs into a new group
      {0x0809, "1000000", "1,000,000.00"},
      {0x040C, "1234567.891", "1\u00A0234\u00A0567,89"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.lcid, c.value), c.want) << std::hex << c.lcid << " " << c.value;
}

// The input grammar is strict: blanks, a plus sign, grouping commas and exponents are refused, and
// at least one digit is needed, so "-" and "." fail although ".5" and "5." are accepted elsewhere.
TEST(GetNumberFormat, AcceptsOnlyDigitsOneDotAndALeadingMinus) {
  const char* bad[] = {"", "+1", " 1", "1 ", "1-", "12x5", "1.2.3", "-", ".", "--1", "1,5", "- 1", "1e5", "0x10"};
  for (const char* value : bad) {
    char buf[200];
    SetLastError(0);
    EXPECT_EQ(GetNumberFormatA(0x0409, 0, value, nullptr, buf, sizeof buf), 0) << '"' << value << '"';
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << '"' << value << '"';
  }
}

TEST(GetNumberFormat, CallerFormatSetsDigitsZeroGroupingAndNegativeForm) {
  // The separator fields of NUMBERFMTA are non-const pointers, so writable arrays are used instead
  // of string literals.
  char dot[] = ".", comma[] = ",";
  struct Case {
    // Grouping digits are read from the right, and the last size repeats unless a 0 ends them: 3
    // gives groups of three, 32 gives one of three and then twos (1,23,45,67,890), 30 gives a
    // single group of three (1234567,890), and 0 gives none.
    UINT digits, leadingZero, grouping, negative;
    const char* value;
    const char* want;
  } cases[] = {
      {1, 1, 3, 0, "-1.1", "(1.1)"},
      {1, 1, 3, 1, "-1.1", "-1.1"},
      {1, 1, 3, 2, "-1.1", "- 1.1"},
      {1, 1, 3, 3, "-1.1", "1.1-"},
      {1, 1, 3, 4, "-1.1", "1.1 -"},
      {1, 0, 3, 1, "0.25", ".3"},
      {0, 1, 3, 1, "2.5", "3"},
      {0, 1, 3, 1, "1234567890", "1,234,567,890"},
      {0, 1, 32, 1, "1234567890", "1,23,45,67,890"},
      {0, 1, 30, 1, "1234567890", "1234567,890"},
      {0, 1, 0, 1, "1234567890", "1234567890"},
  };
  for (const Case& c : cases) {
    NUMBERFMTA fmt{c.digits, c.leadingZero, c.grouping, dot, comma, c.negative};
    EXPECT_EQ(Format(0x0409, c.value, &fmt), c.want) << c.value << " grouping " << c.grouping;
  }
  // The negative form runs from 0 to 4, so 5 is refused even though the value "1" is not negative.
  NUMBERFMTA bad{1, 1, 3, dot, comma, 5};
  SetLastError(0);
  EXPECT_EQ(Format(0x0409, "1", &bad), "<fail>");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  NUMBERFMTA ok{1, 1, 3, dot, comma, 1};
  char buf[32];
  SetLastError(0);
  // With a caller's format the flags must be zero, because there are no locale settings left for
  // LOCALE_NOUSEROVERRIDE to select.
  EXPECT_EQ(GetNumberFormatA(0x0409, LOCALE_NOUSEROVERRIDE, "1", &ok, buf, 32), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

TEST(GetNumberFormat, SizeQueryAndTooSmallBuffer) {
  // "1.234.567,00" has 12 characters, so 13 is needed with the terminator; 12 must fail and 13
  // must succeed.
  EXPECT_EQ(GetNumberFormatA(0x0407, 0, "1234567", nullptr, nullptr, 0), 13);
  char buf[13];
  SetLastError(0);
  EXPECT_EQ(GetNumberFormatA(0x0407, 0, "1234567", nullptr, buf, 12), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetNumberFormatA(0x0407, LOCALE_NOUSEROVERRIDE, "1234567", nullptr, buf, 13), 13);
  EXPECT_STREQ(buf, "1.234.567,00");
  SetLastError(0);
  EXPECT_EQ(GetNumberFormatA(0x0401, 0, "1", nullptr, buf, 13), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
