// Dates, times, dates with times and time periods.
#include <string>

#include "Checker.h"

using namespace plausi_test;

namespace {

// Holds the conversions of dates, times, stamps and periods against tables of entries and expected
// answers in en-US and de-DE. Each table row builds its own Checker, which sets both locales
// before anything is converted, so no row depends on the one before it. The last argument gives
// the direction: FALSE reads the text into the value and may rewrite the text, TRUE writes the
// value as text. A numeric date that is accepted stays as typed (20.10.95), one with a month name
// comes back as the short date, and a refused entry keeps its text.
const TextCase kDateCases[] = {
    {kEnUs, "10/20/1995", PLAUSI_OK, "10/20/1995"},
    {kEnUs, "2/29/2000", PLAUSI_OK, "2/29/2000"},
    {kEnUs, "2/29/1900", PLAUSI_E_DATE, "2/29/1900"},
    {kEnUs, "2/29/2004", PLAUSI_OK, "2/29/2004"},
    {kEnUs, "12/31/9999", PLAUSI_OK, "12/31/9999"},
    {kEnUs, "1/1/100", PLAUSI_OK, "1/1/100"},
    {kEnUs, "1/1/10000", PLAUSI_E_DATE, "1/1/10000"},
    {kEnUs, "3 March 95", PLAUSI_OK, "3/3/1995"},  // words are no picture: the date read comes back
    {kEnUs, "March 3, 1995", PLAUSI_OK, "3/3/1995"},
    {kEnUs, "20.10.95", PLAUSI_OK, "20.10.95"},    // the day cannot be a month, so it is the day
    {kEnUs, "abc", PLAUSI_E_DATE, "abc"},
    {kEnUs, "", PLAUSI_OK, ""},
    {kDeDe, "20.10.95", PLAUSI_OK, "20.10.95"},
    {kDeDe, "29.02.2000", PLAUSI_OK, "29.02.2000"},
    {kDeDe, "29.02.1999", PLAUSI_E_DATE, "29.02.1999"},
    {kDeDe, "3 März 95", PLAUSI_OK, "03.03.1995"},
    {kDeDe, "3 March 95", PLAUSI_OK, "03.03.1995"},
    {kDeDe, "1.1.29", PLAUSI_OK, "1.1.29"},
};

// The table is instantiated as Table/DateFromText, so the plain TEST of the same name further down
// is a separate suite and does not clash with this fixture.
class DateFromText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DateFromText, ReadsTheDateAndShowsWhatWasRead) {
  const TextCase& c = GetParam();
  Checker k(c.lcid);
  CString text = c.entered;
  // A start date that no row enters, so a refused entry that still wrote to the value would be
  // noticed.
  os_date value(1, 2, 2003);
  EXPECT_EQ(k.core.ConvertDate(&text, &value, FALSE), c.code);
  EXPECT_STREQ(text, c.shown);
  if (c.code != PLAUSI_OK) {
    EXPECT_EQ(value, os_date(1, 2, 2003));
    EXPECT_STREQ(k.LastError(), "Invalid DateTime");
    EXPECT_STREQ(k.LastError(), "");  // handed out once
  }
}
INSTANTIATE_TEST_SUITE_P(Table, DateFromText, ::testing::ValuesIn(kDateCases));

// The table above only sees the text, so the stored day is checked here. Two-digit years split
// between 29 and 30: 1.1.29 is stored as 2029, 1.1.30 as 1930.
TEST(DateFromText, StoresTheDayRead) {
  struct {
    LCID lcid;
    const char* entered;
    os_date value;
  } cases[] = {{kEnUs, "10/20/1995", os_date(10, 20, 1995)}, {kDeDe, "20.10.95", os_date(10, 20, 1995)},
               {kEnUs, "2/29/2000", os_date(2, 29, 2000)},   {kDeDe, "3 März 95", os_date(3, 3, 1995)},
               {kDeDe, "1.1.29", os_date(1, 1, 2029)},       {kDeDe, "1.1.30", os_date(1, 1, 1930)}};
  for (const auto& c : cases) {
    Checker k(c.lcid);
    CString text = c.entered;
    os_date value;
    ASSERT_EQ(k.core.ConvertDate(&text, &value, FALSE), PLAUSI_OK) << c.entered;
    EXPECT_EQ(value, c.value) << c.entered;
  }
}

// A 24-hour entry stays as typed in both locales, while one with am or pm is rewritten in the
// locale's full format: 1:05 pm becomes 1:05:00 PM in en-US and 13:05:00 in de-DE. The hour 24 and
// the minute 60 are refused, not carried over.
const TextCase kTimeCases[] = {
    {kEnUs, "13:05", PLAUSI_OK, "13:05"},
    {kEnUs, "1:05 pm", PLAUSI_OK, "1:05:00 PM"},
    {kEnUs, "12:00 am", PLAUSI_OK, "12:00:00 AM"},
    {kEnUs, "23:59:59", PLAUSI_OK, "23:59:59"},
    {kEnUs, "24:00", PLAUSI_E_TIME, "24:00"},
    {kEnUs, "12:60", PLAUSI_E_TIME, "12:60"},
    {kEnUs, "noon", PLAUSI_E_TIME, "noon"},
    {kEnUs, "", PLAUSI_OK, ""},
    {kDeDe, "1:05 pm", PLAUSI_OK, "13:05:00"},
    {kDeDe, "13:05:09", PLAUSI_OK, "13:05:09"},
    {kDeDe, "0:00", PLAUSI_OK, "0:00"},
};

class TimeFromText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TimeFromText, ReadsTheTimeAndShowsWhatWasRead) {
  const TextCase& c = GetParam();
  Checker k(c.lcid);
  CString text = c.entered;
  // No row enters 7:07:07, so the comparison after a refusal shows that the value was left alone.
  os_time value(7, 7, 7);
  EXPECT_EQ(k.core.ConvertTime(&text, &value, FALSE), c.code);
  EXPECT_STREQ(text, c.shown);
  if (c.code != PLAUSI_OK) {
    EXPECT_EQ(value, os_time(7, 7, 7));
  }
}
INSTANTIATE_TEST_SUITE_P(Table, TimeFromText, ::testing::ValuesIn(kTimeCases));

// An empty entry is accepted and does overwrite the value: the 13:05 from the first step must be
// gone after the second.
TEST(TimeFromText, StoresTheTimeRead) {
  Checker k;
  CString text = "1:05 pm";
  os_time value;
  ASSERT_EQ(k.core.ConvertTime(&text, &value, FALSE), PLAUSI_OK);
  EXPECT_EQ(value, os_time(13, 5, 0));
  text = "";  // the fixed date alone reads as midnight
  ASSERT_EQ(k.core.ConvertTime(&text, &value, FALSE), PLAUSI_OK);
  EXPECT_EQ(value, os_time(0, 0, 0));
}

// A stamp joins the date and time texts with a blank, but leaves the time out when it is exactly
// midnight: 2/29/2000 at 0:00:00 shows as the date alone, while one second after midnight shows in
// full.
TEST(DatesToText, UseTheShortDateAndTheTimeFormat) {
  struct {
    LCID lcid;
    os_date date;
    os_time time;
    const char* dateText;
    const char* timeText;
    const char* stampText;
  } cases[] = {
      {kEnUs, os_date(10, 20, 1995), os_time(13, 5, 9), "10/20/1995", "1:05:09 PM", "10/20/1995 1:05:09 PM"},
      {kDeDe, os_date(10, 20, 1995), os_time(13, 5, 9), "20.10.1995", "13:05:09", "20.10.1995 13:05:09"},
      {kEnUs, os_date(2, 29, 2000), os_time(0, 0, 0), "2/29/2000", "12:00:00 AM", "2/29/2000"},
      {kDeDe, os_date(12, 31, 9999), os_time(23, 59, 59), "31.12.9999", "23:59:59", "31.12.9999 23:59:59"},
      {kDeDe, os_date(1, 1, 100), os_time(0, 0, 1), "01.01.0100", "00:00:01", "01.01.0100 00:00:01"},
  };
  for (const auto& c : cases) {
    Checker k(c.lcid);
    CString text;
    os_date d = c.date;
    os_time t = c.time;
    // The constructor takes the time before the date, the reverse of the order in which the text
    // shows them.
    os_time_and_date s(c.time, c.date);
    EXPECT_EQ(k.core.ConvertDate(&text, &d, TRUE), PLAUSI_OK);
    EXPECT_STREQ(text, c.dateText);
    EXPECT_EQ(k.core.ConvertTime(&text, &t, TRUE), PLAUSI_OK);
    EXPECT_STREQ(text, c.timeText);
    EXPECT_EQ(k.core.ConvertDateTime(&text, &s, TRUE), PLAUSI_OK);
    EXPECT_STREQ(text, c.stampText);
  }
}

// Unlike a time on its own, the time of a stamp is rewritten with its seconds, so 13:05 comes back
// as 13:05:00. A date without a time is accepted and gets none added.
TEST(DateTimeFromText, ReadsBothPartsAndShowsThemInTheLocale) {
  const TextCase cases[] = {
      {kEnUs, "10/20/1995 1:05 PM", PLAUSI_OK, "10/20/1995 1:05:00 PM"},
      {kDeDe, "20.10.1995 13:05", PLAUSI_OK, "20.10.1995 13:05:00"},
      {kDeDe, "20.10.1995", PLAUSI_OK, "20.10.1995"},
      {kDeDe, "29.02.2001 10:00", PLAUSI_E_DATETIME, "29.02.2001 10:00"},
      {kEnUs, "abc", PLAUSI_E_DATETIME, "abc"},
      {kEnUs, "", PLAUSI_OK, ""},
  };
  for (const TextCase& c : cases) {
    Checker k(c.lcid);
    CString text = c.entered;
    os_time_and_date value;
    EXPECT_EQ(k.core.ConvertDateTime(&text, &value, FALSE), c.code) << c;
    EXPECT_STREQ(text, c.shown) << c;
  }
  Checker k(kDeDe);
  CString text = "20.10.1995 13:05";
  os_time_and_date value;
  ASSERT_EQ(k.core.ConvertDateTime(&text, &value, FALSE), PLAUSI_OK);
  EXPECT_EQ(value, os_time_and_date(os_time(13, 5, 0), os_date(10, 20, 1995)));
}

// Periods have one text form in every locale.
const TextCase kPeriodCases[] = {
    {kEnUs, "00010203040506", PLAUSI_OK, "00010203040506"},
    {kEnUs, "0000000025", PLAUSI_OK, "00000001010000"},  // 25 hours are a day and an hour
    {kEnUs, "000000000000123", PLAUSI_OK, "00000000000203"},
    {kEnUs, "abc", PLAUSI_OK, "00000000000000"},
    {kEnUs, "99979999999999", PLAUSI_OK, "99990905044039"},
    {kEnUs, "99989999999999", PLAUSI_E_ABOVEMAX, "99989999999999"},
    {kEnUs, "99999999999999", PLAUSI_E_ABOVEMAX, "99999999999999"},
    {kEnUs, "99989999999998", PLAUSI_E_ABOVEMAX, "99989999999998"},  // would need a fifth year digit
    {kEnUs, "000000000000999999999999999999999999999999", PLAUSI_E_ABOVEMAX,
     "000000000000999999999999999999999999999999"},
    {kDeDe, "0001", PLAUSI_OK, "00010000000000"},
};

// The digits are read as four for years, then two each for weeks, days, hours, minutes and
// seconds. A year is 52 weeks or 364 days, missing fields at the end count as zero, and surplus
// digits belong to the seconds: 123 seconds become 2 minutes and 3 seconds.
class PeriodFromText : public ::testing::TestWithParam<TextCase> {};

// Fields that are too large carry upwards before the limit is tested. 9997 years with 99 in every
// other field carry two years and still fit as 9999; with 9998 years the same carry gives 10000,
// which is refused.
TEST_P(PeriodFromText, NormalisesTheFields) {
  const TextCase& c = GetParam();
  Checker k(c.lcid);
  CString text = c.entered;
  // One day, so a refused entry can be told from one that was stored as zero.
  os_time_period value(1, 0, 0, 0);
  EXPECT_EQ(k.core.ConvertTimePeriod(&text, &value, FALSE), c.code);
  EXPECT_STREQ(text, c.shown);
  if (c.code != PLAUSI_OK) {
    EXPECT_EQ(value, os_time_period(1, 0, 0, 0));
    EXPECT_STREQ(k.LastError(), PLAUSI_LARGEST_PERIOD);
  }
}
INSTANTIATE_TEST_SUITE_P(Table, PeriodFromText, ::testing::ValuesIn(kPeriodCases));

// The span is compared as days, hours, minutes and seconds, so 25 hours must equal one day and one
// hour. The empty entry then has to reset that same value to zero.
TEST(PeriodFromText, StoresTheSpan) {
  Checker k;
  CString text = "0000000025";
  os_time_period value;
  ASSERT_EQ(k.core.ConvertTimePeriod(&text, &value, FALSE), PLAUSI_OK);
  EXPECT_EQ(value, os_time_period(1, 1, 0, 0));
  text = "";
  ASSERT_EQ(k.core.ConvertTimePeriod(&text, &value, FALSE), PLAUSI_OK);
  EXPECT_TRUE(value.is_zero());
}

TEST(PeriodToText, WritesFourteenDigitsOrNothingForZero) {
  Checker k;
  CString text = "old";
  // The days are given as 364 for one year, 14 for two weeks and 3 single days, which yields the
  // fields 0001, 02 and 03.
  os_time_period p(364 + 14 + 3, 4, 5, 6);
  EXPECT_EQ(k.core.ConvertTimePeriod(&text, &p, TRUE), PLAUSI_OK);
  EXPECT_STREQ(text, "00010203040506");
  os_time_period zero;
  EXPECT_EQ(k.core.ConvertTimePeriod(&text, &zero, TRUE), PLAUSI_OK);
  EXPECT_STREQ(text, "");
  // The largest value of each field once carried: 9999 years, 51 weeks, 6 days and 23:59:59. One
  // more second would need a fifth year digit.
  os_time_period largest(364 * 9999 + 7 * 51 + 6, 23, 59, 59);
  EXPECT_EQ(k.core.ConvertTimePeriod(&text, &largest, TRUE), PLAUSI_OK);
  EXPECT_STREQ(text, "99995106235959");
}

}  // namespace
