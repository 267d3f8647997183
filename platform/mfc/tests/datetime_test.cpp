// COleDateTime: formatting with the locale's short date and time (leaving out
// a midnight time and the day-0 date), lenient parsing, fields and arithmetic.
#include <afxdisp.h>
#include <gtest/gtest.h>

namespace {

// Most tests build or parse a COleDateTime, check its status or the call's result, and then
// compare the formatted text or the single fields. Two of them walk a table whose rows each carry
// their own flags and locale, and print the row's text when a check fails. The rest cover refused
// values, the exception for a null text, arithmetic around day zero and the clock. They share
// nothing but the two locale ids.
const LCID kGerman = 0x0407, kEnglish = 0x0409;

// With flags 0 the value decides which parts appear. Day zero at midnight would lose both parts,
// so there the time stays and the text is 00:00:00 rather than empty.
TEST(OleDateTime, FormatLeavesOutMidnightAndDayZero) {
  struct Case {
    int y, mo, d, h, mi, s;
    DWORD flags;
    LCID lcid;
    const char* text;
  } cases[] = {
      {1995, 10, 20, 0, 0, 0, 0, kGerman, "20.10.1995"},
      {1995, 10, 20, 14, 5, 9, 0, kGerman, "20.10.1995 14:05:09"},
      {1899, 12, 30, 14, 5, 9, 0, kGerman, "14:05:09"},
      {1899, 12, 30, 0, 0, 0, 0, kGerman, "00:00:00"},
      {1995, 10, 20, 14, 5, 9, VAR_DATEVALUEONLY, kGerman, "20.10.1995"},
      {1995, 10, 20, 14, 5, 9, VAR_TIMEVALUEONLY, kGerman, "14:05:09"},
      {1995, 10, 20, 0, 0, 0, 0, kEnglish, "10/20/1995"},
      {1995, 10, 20, 14, 5, 9, 0, kEnglish, "10/20/1995 2:05:09 PM"},
      {1899, 12, 30, 9, 30, 0, 0, kEnglish, "9:30:00 AM"},
      {1850, 3, 1, 6, 0, 0, 0, kEnglish, "3/1/1850 6:00:00 AM"},
  };
  for (const Case& c : cases) {
    COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    // ASSERT ends the whole test at the first row that isn't valid, because Format would then give
    // the error text and not a date.
    ASSERT_EQ(COleDateTime::valid, t.GetStatus()) << c.text;
    EXPECT_STREQ(c.text, t.Format(c.flags, c.lcid)) << c.text;
  }
}

TEST(OleDateTime, InvalidValuesFormatAsTheFrameworkText) {
  COleDateTime t;
  // SetDateTime answers nonzero when it refuses the fields, and it leaves the object marked
  // invalid.
  EXPECT_NE(0, t.SetDateTime(99, 1, 1, 0, 0, 0));  // before the year 100
  EXPECT_EQ(COleDateTime::invalid, t.GetStatus());
  // Neither the flags nor the locale change this text: a German, date-only request still gives the
  // English words.
  EXPECT_STREQ("Invalid DateTime", t.Format(VAR_DATEVALUEONLY, kGerman));
  EXPECT_EQ(AFX_OLE_DATETIME_ERROR, t.GetYear());
  // 1995 isn't a leap year, so 29 February is refused and not moved on to 1 March.
  EXPECT_NE(0, t.SetDateTime(1995, 2, 29, 0, 0, 0));
  // Hours end at 23; 24:00 isn't carried into the next day.
  EXPECT_NE(0, t.SetDateTime(1995, 1, 1, 24, 0, 0));
}

TEST(OleDateTime, ParseDateTimeIsLenient) {
  // A time-only row drops its date, so 20.10.95 14:30 becomes 30 December 1899, 14:30. The locale
  // sets the order of day and month: 3.4.2001 in German and 4/3/2001 in English are both 3 April.
  // In rows with ok false the field columns are fillers that are not compared.
  struct Case {
    const char* text;
    DWORD flags;
    LCID lcid;
    bool ok;
    int y, mo, d, h, mi, s;
  } cases[] = {
      // The fixed prefix before a time works in every locale.
      {"20.10.95 14:30", VAR_TIMEVALUEONLY, kGerman, true, 1899, 12, 30, 14, 30, 0},
      {"20.10.95 14:30", VAR_TIMEVALUEONLY, kEnglish, true, 1899, 12, 30, 14, 30, 0},
      {"20.10.95 2:30:15 PM", VAR_TIMEVALUEONLY, kEnglish, true, 1899, 12, 30, 14, 30, 15},
      {"20.10.95 14:30", 0, kEnglish, true, 1995, 10, 20, 14, 30, 0},
      {"20.10.1995", VAR_DATEVALUEONLY, kGerman, true, 1995, 10, 20, 0, 0, 0},
      {"3.4.2001 8:15", VAR_DATEVALUEONLY, kGerman, true, 2001, 4, 3, 0, 0, 0},
      {"4/3/2001", 0, kEnglish, true, 2001, 4, 3, 0, 0, 0},
      {"2001-04-03", 0, kGerman, true, 2001, 4, 3, 0, 0, 0},
      {"20. Okt 1995", 0, kGerman, true, 1995, 10, 20, 0, 0, 0},
      {"October 20, 1995", 0, kEnglish, true, 1995, 10, 20, 0, 0, 0},
      {"12:00 AM", 0, kEnglish, true, 1899, 12, 30, 0, 0, 0},
      {"", 0, kGerman, false, 0, 0, 0, 0, 0, 0},
      {"kein Datum", 0, kGerman, false, 0, 0, 0, 0, 0, 0},
      {"32.13.1995", 0, kGerman, false, 0, 0, 0, 0, 0, 0},
      {"20.10.95 25:00", VAR_TIMEVALUEONLY, kGerman, false, 0, 0, 0, 0, 0, 0},
      {"20.10.95 13:00 PM", VAR_TIMEVALUEONLY, kEnglish, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    COleDateTime t;
    BOOL ok = t.ParseDateTime(c.text, c.flags, c.lcid);
    EXPECT_EQ(c.ok, ok != FALSE) << c.text;
    if (!c.ok) {
      EXPECT_EQ(COleDateTime::invalid, t.GetStatus()) << c.text;
      // A refused text leaves no fields to compare.
      continue;
    }
    EXPECT_EQ(c.y, t.GetYear()) << c.text;
    EXPECT_EQ(c.mo, t.GetMonth()) << c.text;
    EXPECT_EQ(c.d, t.GetDay()) << c.text;
    EXPECT_EQ(c.h, t.GetHour()) << c.text;
    EXPECT_EQ(c.mi, t.GetMinute()) << c.text;
    EXPECT_EQ(c.s, t.GetSecond()) << c.text;
  }
}

TEST(OleDateTime, ANullTextThrowsTheFrameworksOleException) {
  COleDateTime t;
  // The checks sit in the catch block, so without this flag a call that simply returned would
  // pass.
  bool thrown = false;
  try {
    t.ParseDateTime(nullptr);
  } catch (COleException* e) {
    thrown = true;
    EXPECT_EQ(E_INVALIDARG, e->m_sc);
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

TEST(OleDateTime, DatesBeforeDayZeroCountTheirTimeForward) {
  // 29 December 1899, 06:00 is -1.25: the day backwards, the time forwards.
  COleDateTime t(1899, 12, 29, 6, 0, 0);
  // The whole part carries the sign and counts days; the fraction is read by its size, here 0.25
  // for 06:00.
  EXPECT_DOUBLE_EQ(-1.25, t.m_dt);
  // 06:00 plus 20 hours is 02:00 on the 30th. Adding 20/24 to the raw -1.25 would give about
  // -0.4167, which reads as 10:00 on the 30th, so it is the hour that shows the difference.
  COleDateTime later = t + COleDateTimeSpan(0, 20, 0, 0);
  EXPECT_EQ(30, later.GetDay());
  EXPECT_EQ(2, later.GetHour());
  // From 29 December 06:00 to 1 January 00:00 is 2.75 days, 2 days and 18 hours. Subtracting the
  // raw numbers, 2 - (-1.25), would give 3.25.
  COleDateTimeSpan span = COleDateTime(1900, 1, 1, 0, 0, 0) - t;
  EXPECT_EQ(2, span.GetDays());
  EXPECT_EQ(18, span.GetHours());
  EXPECT_TRUE(t < later);
  // Days of the week count from Sunday as 1.
  EXPECT_EQ(6, COleDateTime(1995, 10, 20, 0, 0, 0).GetDayOfWeek());  // a Friday
}

TEST(OleDateTime, CurrentTimeComesFromThePlatformClock) {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  COleDateTime now = COleDateTime::GetCurrentTime();
  ASSERT_EQ(COleDateTime::valid, now.GetStatus());
  // Only the date is compared, as the time of day can move on between the two readings.
  EXPECT_EQ(st.wYear, now.GetYear());
  EXPECT_EQ(st.wMonth, now.GetMonth());
  EXPECT_EQ(st.wDay, now.GetDay());
}

}  // namespace
