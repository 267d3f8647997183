// Integers and floating numbers read and written in the locale, and ranges.
#include <cfloat>
#include <climits>
#include <clocale>
#include <cstdio>
#include <string>

#include "Checker.h"

using namespace plausi_test;

namespace {

// Holds the conversions of integers and floating numbers, and the range checks built on them,
// against tables in en-US and de-DE. Reading parses the entry with the locale's separators, stores
// the number and rewrites the text in grouped form; writing produces the same form from the value.
// A refused entry leaves text and value untouched, which the tables show by starting the value at
// a number no row enters. The range checks convert first and then ask the method for the bounds,
// so they also need a context with a method.
struct LongCase {
  LCID lcid;
  const char* entered;
  long code;
  const char* shown;
  long value;  // afterwards; the value starts as 4711
};

// A blank may follow the minus sign but not precede it, although blanks around an unsigned number
// are accepted. Entries are limited to 32 bits: 2147483647 passes and 2147483648 is refused, even
// where long is wider. An empty entry is accepted but stores nothing, so the value stays 4711.
const LongCase kLongCases[] = {
    {kEnUs, "1234", PLAUSI_OK, "1,234", 1234},
    {kEnUs, "1,234", PLAUSI_OK, "1,234", 1234},
    {kEnUs, "+12", PLAUSI_OK, "12", 12},
    {kEnUs, "  12  ", PLAUSI_OK, "12", 12},
    {kEnUs, "- 12", PLAUSI_OK, "-12", -12},
    {kEnUs, "-12", PLAUSI_OK, "-12", -12},
    {kEnUs, "0", PLAUSI_OK, "0", 0},
    {kEnUs, "2147483647", PLAUSI_OK, "2,147,483,647", 2147483647},
    {kEnUs, "-2147483648", PLAUSI_OK, "-2,147,483,648", -2147483647L - 1},
    {kEnUs, "2147483648", PLAUSI_E_LONG, "2147483648", 4711},
    {kEnUs, "-2147483649", PLAUSI_E_LONG, "-2147483649", 4711},
    {kEnUs, "9999999999", PLAUSI_E_LONG, "9999999999", 4711},
    {kEnUs, "12-", PLAUSI_E_LONG, "12-", 4711},
    {kEnUs, " -12", PLAUSI_E_LONG, " -12", 4711},
    {kEnUs, "1.5", PLAUSI_E_LONG, "1.5", 4711},
    {kEnUs, "   ", PLAUSI_E_LONG, "   ", 4711},
    {kEnUs, "-", PLAUSI_E_LONG, "-", 4711},
    {kEnUs, "12a", PLAUSI_E_LONG, "12a", 4711},
    {kEnUs, "", PLAUSI_OK, "", 4711},
    {kDeDe, "1.234", PLAUSI_OK, "1.234", 1234},
    {kDeDe, "1234567", PLAUSI_OK, "1.234.567", 1234567},
    {kDeDe, "-1.000", PLAUSI_OK, "-1.000", -1000},
    {kDeDe, "1,5", PLAUSI_E_LONG, "1,5", 4711},
    {kDeDe, "2147483647", PLAUSI_OK, "2.147.483.647", 2147483647},
    {kDeDe, "2.147.483.648", PLAUSI_E_LONG, "2.147.483.648", 4711},
};

class LongFromText : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongFromText, ReadsInTheLocaleAndRewritesTheText) {
  const LongCase& c = GetParam();
  Checker k(c.lcid);
  CString text = c.entered;
  long value = 4711;
  EXPECT_EQ(k.core.ConvertLong(&text, &value, FALSE), c.code);
  EXPECT_STREQ(text, c.shown);
  EXPECT_EQ(value, c.value);
}
INSTANTIATE_TEST_SUITE_P(Table, LongFromText, ::testing::ValuesIn(kLongCases));

struct DoubleCase {
  LCID lcid;
  const char* entered;
  long code;
  const char* shown;
  double value;  // afterwards; the value starts as 47.11
};

// The rewritten text has two decimals, rounded half away from zero, so 3.125 shows as 3.13. The
// entry 9007199254740993 does not fit a double and is stored as 9007199254740992, yet the text
// keeps the final 3, so the shown digits cannot come from the stored number.
const DoubleCase kDoubleCases[] = {
    {kEnUs, "1,234.5", PLAUSI_OK, "1,234.50", 1234.5},
    {kEnUs, "12", PLAUSI_OK, "12.00", 12},
    {kEnUs, "+12.25", PLAUSI_OK, "12.25", 12.25},
    {kEnUs, "-0.5", PLAUSI_OK, "-0.50", -0.5},
    {kEnUs, " 3.125 ", PLAUSI_OK, "3.13", 3.125},
    {kEnUs, "12x5", PLAUSI_E_DOUBLE, "12x5", 47.11},  // "." of the pattern matches any character
    {kEnUs, "1e5", PLAUSI_E_DOUBLE, "1e5", 47.11},
    {kEnUs, ".5", PLAUSI_E_DOUBLE, ".5", 47.11},
    {kEnUs, "abc", PLAUSI_E_DOUBLE, "abc", 47.11},
    {kEnUs, "", PLAUSI_OK, "", 47.11},
    {kEnUs, "9007199254740993", PLAUSI_OK, "9,007,199,254,740,993.00", 9007199254740992.0},
    {kDeDe, "12,5", PLAUSI_OK, "12,50", 12.5},
    {kDeDe, "12", PLAUSI_OK, "12,00", 12},
    {kDeDe, "1.234,5", PLAUSI_OK, "1.234,50", 1234.5},
    {kDeDe, "12.5", PLAUSI_OK, "125,00", 125},  // the point groups thousands there
    {kDeDe, "-0,25", PLAUSI_OK, "-0,25", -0.25},
    {kDeDe, "12x5", PLAUSI_E_DOUBLE, "12x5", 47.11},
};

class DoubleFromText : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleFromText, ReadsInTheLocaleAndRewritesTheText) {
  const DoubleCase& c = GetParam();
  Checker k(c.lcid);
  CString text = c.entered;
  double value = 47.11;
  EXPECT_EQ(k.core.ConvertDouble(&text, &value, FALSE), c.code);
  EXPECT_STREQ(text, c.shown);
  // Compares within a few units in the last place, so the value need not match to the last bit.
  EXPECT_DOUBLE_EQ(value, c.value);
}
INSTANTIATE_TEST_SUITE_P(Table, DoubleFromText, ::testing::ValuesIn(kDoubleCases));

// Writing has no 32-bit limit, unlike reading: LONG_MAX is written with all 19 digits, an
// expectation that holds only where long has 64 bits. A number too long for the text is refused
// and the old text stays.
TEST(NumbersToText, AreGroupedWithTheLocalesSeparators) {
  struct {
    LCID lcid;
    long value;
    const char* shown;
  } longs[] = {{kEnUs, 1234567, "1,234,567"},     {kDeDe, 1234567, "1.234.567"},
               {kEnUs, -5, "-5"},                 {kDeDe, 0, "0"},
               {kEnUs, LONG_MAX, "9,223,372,036,854,775,807"}};
  for (const auto& c : longs) {
    Checker k(c.lcid);
    CString text = "old";
    long v = c.value;
    EXPECT_EQ(k.core.ConvertLong(&text, &v, TRUE), PLAUSI_OK);
    EXPECT_STREQ(text, c.shown) << c.value;
  }
  struct {
    LCID lcid;
    double value;
    long code;
    const char* shown;
  } doubles[] = {{kEnUs, 1234.5, PLAUSI_OK, "1,234.50"},
                 {kDeDe, 1234.5, PLAUSI_OK, "1.234,50"},
                 {kEnUs, -1.5, PLAUSI_OK, "-1.50"},
                 {kDeDe, 0.005, PLAUSI_OK, "0,01"},  // rounded half away from zero
                 {kEnUs, 1e15, PLAUSI_OK, "1,000,000,000,000,000.00"},
                 {kEnUs, DBL_MIN, PLAUSI_OK, "0.00"},
                 {kEnUs, DBL_MAX, PLAUSI_E_DOUBLE, "old"},  // 309 digits do not fit the text
                 {kDeDe, -DBL_MAX, PLAUSI_E_DOUBLE, "old"}};
  for (const auto& c : doubles) {
    Checker k(c.lcid);
    CString text = "old";
    double v = c.value;
    EXPECT_EQ(k.core.ConvertDouble(&text, &v, TRUE), c.code) << c.value;
    EXPECT_STREQ(text, c.shown) << c.value;
  }
}

// The C library's locale belongs to the whole process, so a conversion that switched it to German
// and did not restore it would change number formats everywhere else.
TEST(Numbers, LeaveTheCLibrarysLocaleAlone) {
  {
    Checker k(kDeDe);
    // The results are ignored here, since only what the calls leave behind matters. The loop mixes
    // reading, writing and a range check so that each of these paths is run many times.
    for (int i = 0; i < 100; ++i) {
      CString text = "1.234,5";
      double d = 0;
      long l = 0;
      k.core.ConvertDouble(&text, &d, FALSE);
      k.core.ConvertDouble(&text, &d, TRUE);
      text = "12";
      k.core.ConvertLong(&text, &l, FALSE);
      k.core.CheckDoubleRange(kShare, &text, &d, TRUE);
    }
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%f", 1.5);
  // Under a German C locale this would read 1,500000.
  EXPECT_STREQ(buf, "1.500000");
  // With a null name setlocale only reports the current locale and changes nothing.
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  // With a decimal comma in force, strtod would stop at the point and return 2.
  EXPECT_DOUBLE_EQ(std::strtod("2.5", nullptr), 2.5);
}

struct RangeCase {
  long attrType;
  const char* entered;
  long code;
};

// Both bounds belong to the range: 0 and 100 pass, 101 and -1 do not. A text that is no number
// gets the conversion's own code, not a range code, and an attribute type without a range is
// answered with the method error even though 5 is a valid number.
TEST(Ranges, HoldTheValueAgainstTheAttributeTypesBounds) {
  const RangeCase longs[] = {{kPercent, "100", PLAUSI_OK},        {kPercent, "0", PLAUSI_OK},
                             {kPercent, "101", PLAUSI_E_ABOVEMAX}, {kPercent, "-1", PLAUSI_E_BELOWMIN},
                             {kPercent, "1x", PLAUSI_E_LONG},      {kPercent, "", PLAUSI_OK},
                             {kNoRange, "5", PLAUSI_E_METHOD}};
  for (const RangeCase& c : longs) {
    Checker k;
    CString text = c.entered;
    long v = 0;
    EXPECT_EQ(k.core.CheckLongRange(c.attrType, &text, &v, FALSE), c.code) << c.entered;
  }
  const RangeCase doubles[] = {{kShare, "100", PLAUSI_OK},          {kShare, "0.0", PLAUSI_OK},
                               {kShare, "100.5", PLAUSI_E_ABOVEMAX}, {kShare, "-0.5", PLAUSI_E_BELOWMIN},
                               {kShare, "x", PLAUSI_E_DOUBLE},       {kShare, "", PLAUSI_OK},
                               {kNoRange, "5", PLAUSI_E_METHOD}};
  for (const RangeCase& c : doubles) {
    Checker k;
    CString text = c.entered;
    double v = 0;
    EXPECT_EQ(k.core.CheckDoubleRange(c.attrType, &text, &v, FALSE), c.code) << c.entered;
  }
}

// On writing, the range code is only a report: the text is replaced all the same, so the user can
// see the value that is out of range. With bounds of 0 and 100, 1500 still shows as 1.500.
TEST(Ranges, WriteTheTextOfAnOutOfRangeValue) {
  Checker k(kDeDe);
  CString text;
  long v = 1500;
  EXPECT_EQ(k.core.CheckLongRange(kPercent, &text, &v, TRUE), PLAUSI_E_ABOVEMAX);
  EXPECT_STREQ(text, "1.500");
  double d = -0.25;
  EXPECT_EQ(k.core.CheckDoubleRange(kShare, &text, &d, TRUE), PLAUSI_E_BELOWMIN);
  EXPECT_STREQ(text, "-0,25");
}

TEST(Ranges, NeedTheMethod) {
  YPlausiCore fresh;
  CString text = "5";
  long v = 0;
  // The entry is a valid number, so the code can only come from the missing method. Here no
  // context has been set at all; further down there is a method, but it does not supply the
  // attribute.
  EXPECT_EQ(fresh.CheckLongRange(kPercent, &text, &v, FALSE), PLAUSI_E_METHOD);
  FakeMethod m;
  m.noAttr = true;
  fresh.SetContext(kEnUs, m.Unknown());
  EXPECT_EQ(fresh.CheckLongRange(kPercent, &text, &v, FALSE), PLAUSI_E_METHOD);
  // Counted while the checker still has the method as its context, so a reference kept from the
  // failed lookup would show up as 2.
  EXPECT_EQ(m.refs, 1);  // every interface asked for was released
}

}  // namespace
