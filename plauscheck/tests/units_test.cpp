// Numbers with units, item types and the context of the checker.
#include <string>

#include "Checker.h"

using namespace plausi_test;

namespace {

// One entry and what is expected of it. The shown text is the entry rewritten in the locale's
// format on success, and the entry itself on failure.
struct UnitCase {
  LCID lcid;
  const char* entered;
  long code;
  const char* shown;
  double number;  // afterwards; both start as 9
  long unit;
};

// Both ':' and ';' separate number and unit, and an entry without either is refused even if its
// number is valid. A missing number counts as 0, as in ":km". The unit may also be given by its
// number, so "26:26" means 26 of unit 26 and keeps that spelling. The empty entry sets number and
// unit to 0.
const UnitCase kUnitCases[] = {
    {kEnUs, "12.5:m", PLAUSI_OK, "12.50:m", 12.5, 25},
    {kEnUs, "12.5:km", PLAUSI_OK, "12.50:km", 12.5, 26},
    {kEnUs, "1,000:Mm", PLAUSI_OK, "1,000.00:Mm", 1000, 27},
    {kEnUs, "3;km", PLAUSI_OK, "3.00:km", 3, 26},
    {kEnUs, "7:", PLAUSI_OK, "7.00:m", 7, 25},  // no unit: the base unit
    {kEnUs, ":km", PLAUSI_OK, "0.00:km", 0, 26},
    {kEnUs, "26:26", PLAUSI_OK, "26.00:26", 26, 26},
    {kEnUs, "", PLAUSI_OK, "", 0, 0},
    {kEnUs, "12.5", PLAUSI_E_UNITNUMBER, "12.5", 9, 9},
    {kEnUs, "12.5:mile", PLAUSI_E_UNITNUMBER, "12.5:mile", 9, 9},
    {kEnUs, "twelve:m", PLAUSI_E_UNITNUMBER, "twelve:m", 9, 9},
    {kDeDe, "12,5:km", PLAUSI_OK, "12,50:km", 12.5, 26},
    {kDeDe, ":Mm", PLAUSI_OK, "0,00:Mm", 0, 27},
    {kDeDe, "1.000;m", PLAUSI_OK, "1.000,00:m", 1000, 25},
};

// Carries one table row into the test, so each row runs and fails as a test of its own.
class UnitFromText : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitFromText, ReadsTheNumberAndTheUnit) {
  const UnitCase& c = GetParam();
  Checker k(c.lcid);
  CString text = c.entered;
  // No accepted row expects 9 for the number or the unit, so a 9 afterwards proves that a refused
  // entry wrote neither of them.
  double number = 9;
  long unit = 9;
  EXPECT_EQ(k.core.ConvertNumberWithUnit(kDistance, &text, &number, &unit, FALSE), c.code);
  EXPECT_STREQ(text, c.shown);
  EXPECT_DOUBLE_EQ(number, c.number);
  EXPECT_EQ(unit, c.unit);
}
INSTANTIATE_TEST_SUITE_P(Table, UnitFromText, ::testing::ValuesIn(kUnitCases));

// The number is grouped and rounded out to two decimals in the locale's style, so 1234.5 becomes
// "1,234.50" or "1.234,50". With unit -1 the colon is still written and the name after it is left
// out.
TEST(UnitToText, WritesTheNumberAColonAndEachUnitsName) {
  struct {
    LCID lcid;
    long unit;
    const char* shown;
  } cases[] = {{kEnUs, 25, "1,234.50:m"}, {kEnUs, 26, "1,234.50:km"}, {kEnUs, 27, "1,234.50:Mm"},
               {kDeDe, 26, "1.234,50:km"}, {kEnUs, -1, "1,234.50:"}};
  for (const auto& c : cases) {
    Checker k(c.lcid);
    CString text;
    double number = 1234.5;
    long unit = c.unit;
    EXPECT_EQ(k.core.ConvertNumberWithUnit(kDistance, &text, &number, &unit, TRUE), PLAUSI_OK);
    EXPECT_STREQ(text, c.shown);
  }
  // The unit names come from the method, so a core without one can't write the text either.
  YPlausiCore fresh;
  CString text;
  double number = 1;
  long unit = 25;
  EXPECT_EQ(fresh.ConvertNumberWithUnit(kDistance, &text, &number, &unit, TRUE), PLAUSI_E_METHOD);
}

// Two failures are told apart: kind 10007 is not supported and gives PLAUSI_E_ITEMKIND, while a
// supported kind with the unknown type 99 gives PLAUSI_E_METHOD. In both the old text stays.
TEST(ItemTypes, AreNamedByTheirKindsType) {
  struct {
    long kind, type;
    long code;
    const char* shown;
  } cases[] = {{10005, 1, PLAUSI_OK, "Process chain"},    {10008, 3, PLAUSI_OK, "activates"},
               {10009, 18, PLAUSI_OK, "Function"},        {10007, 1, PLAUSI_E_ITEMKIND, "old"},
               {10005, 99, PLAUSI_E_METHOD, "old"},       {10009, 99, PLAUSI_E_METHOD, "old"}};
  for (const auto& c : cases) {
    Checker k;
    CString text = "old";
    double kindValue = 0;
    long typeValue = 0;
    EXPECT_EQ(k.core.GetItemTypeName(c.kind, c.type, &text, &kindValue, &typeValue, FALSE), c.code);
    EXPECT_STREQ(text, c.shown);
    // The two numbers are compared after a success only; the test lays down nothing about them
    // after a failure.
    if (c.code == PLAUSI_OK) {
      EXPECT_DOUBLE_EQ(kindValue, static_cast<double>(c.kind));
      EXPECT_EQ(typeValue, c.type);
    }
  }
  // To text the stored pair decides; a kind that is no whole number names no kind.
  Checker k;
  CString text;
  // The fraction is cut off, so 10008.9 counts as kind 10008 and with type 3 gives "activates".
  // The arguments 10005 and 1 would have given "Process chain", which shows that they are ignored
  // in this direction.
  double kindValue = 10008.9;
  long typeValue = 3;
  EXPECT_EQ(k.core.GetItemTypeName(10005, 1, &text, &kindValue, &typeValue, TRUE), PLAUSI_OK);
  EXPECT_STREQ(text, "activates");
  // 1e300 doesn't fit a long, and C++ leaves such a conversion undefined, so the range has to be
  // checked before the kind is converted.
  kindValue = 1e300;
  EXPECT_EQ(k.core.GetItemTypeName(10005, 1, &text, &kindValue, &typeValue, TRUE), PLAUSI_E_ITEMKIND);
  k.method.noModel = true;
  EXPECT_EQ(k.core.GetItemTypeName(10005, 1, &text, &kindValue, &typeValue, FALSE), PLAUSI_E_METHOD);
  // One reference is left after successful and failed calls alike, so the conversions gave back
  // what they took from the method.
  EXPECT_EQ(k.method.refs, 1);
}

// A null method is reported with 1 instead of 0, but the new locale is still taken over. Callers
// can thus change the locale alone.
TEST(Context, StartsInTheUsersLocaleAndKeepsTheMethodOnNull) {
  YPlausiCore fresh;
  EXPECT_EQ(fresh.GetLocaleId(), static_cast<LCID>(LOCALE_USER_DEFAULT));
  CString text;
  long v = 1234;
  EXPECT_EQ(fresh.ConvertLong(&text, &v, TRUE), PLAUSI_OK);  // the user's locale until a context is set
  EXPECT_STREQ(text, "1,234");

  // The core adds no lasting reference, so whoever sets the context must keep the method alive as
  // long as conversions need it.
  FakeMethod m;
  EXPECT_EQ(fresh.SetContext(kEnUs, m.Unknown()), 0);
  EXPECT_EQ(fresh.SetContext(kDeDe, nullptr), 1);
  EXPECT_EQ(fresh.GetLocaleId(), kDeDe);
  text = "green";
  EXPECT_EQ(fresh.ConvertValueList(kColour, &text, &v, FALSE), PLAUSI_OK);  // the earlier method stays
  EXPECT_EQ(v, 8);
  EXPECT_EQ(m.refs, 1);  // and is not held
}

// Reading the error text also empties it, so the second LastError gives "". The third conversion
// fails again and its text is left unread on purpose: only then does the empty text at the end
// prove that the successful conversion cleared it. Both entries have 14 digits, so the value
// decides and not the length.
TEST(LastError, IsHandedOutOnceAndClearedBySuccess) {
  Checker k;
  CString text = "99999999999999";
  os_time_period p;
  EXPECT_EQ(k.core.ConvertTimePeriod(&text, &p, FALSE), PLAUSI_E_ABOVEMAX);
  EXPECT_STREQ(k.LastError(), PLAUSI_LARGEST_PERIOD);
  EXPECT_STREQ(k.LastError(), "");
  EXPECT_EQ(k.core.ConvertTimePeriod(&text, &p, FALSE), PLAUSI_E_ABOVEMAX);
  text = "00000000000001";
  EXPECT_EQ(k.core.ConvertTimePeriod(&text, &p, FALSE), PLAUSI_OK);
  EXPECT_STREQ(k.LastError(), "");
}

}  // namespace
