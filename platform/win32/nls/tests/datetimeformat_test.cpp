// GetDateFormatA and GetTimeFormatA: picture letters, quoting, the locale
// formats, the flags, and the current time of the platform clock.
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <windows.h>

#include <string>

namespace {

// Sunday, 7 March 2004, 13:05:09.
SYSTEMTIME Sample() {
  // Value-initialising clears the milliseconds, which are not set below, so tests that copy and
  // adjust this value start from a fully defined one.
  SYSTEMTIME st{};
  st.wYear = 2004;
  st.wMonth = 3;
  st.wDay = 7;
  st.wDayOfWeek = 0;
  st.wHour = 13;
  st.wMinute = 5;
  st.wSecond = 9;
  return st;
}

// Runs one call and returns its text, or "<fail>" when the call returns 0. The marker keeps
// failure apart from an empty result: an empty picture succeeds with a count of 1, for the
// terminator alone.
std::string Date(LCID lcid, DWORD flags, const char* picture, const SYSTEMTIME* st) {
  char buf[200];
  int n = GetDateFormatA(lcid, flags, st, picture, buf, sizeof buf);
  if (n == 0) return "<fail>";
  // The returned count includes the terminator, so "3/7/2004" with its 8 characters must report 9.
  EXPECT_EQ(static_cast<size_t>(n), std::string(buf).size() + 1);
  return buf;
}

// The counterpart of Date for times, with the same failure marker and the same length check, so
// expected texts in the tables can be compared directly.
std::string Time(LCID lcid, DWORD flags, const char* picture, const SYSTEMTIME* st) {
  char buf[200];
  int n = GetTimeFormatA(lcid, flags, st, picture, buf, sizeof buf);
  if (n == 0) return "<fail>";
  EXPECT_EQ(static_cast<size_t>(n), std::string(buf).size() + 1);
  return buf;
}

}  // namespace

// A null picture selects the locale's own format, with the flags choosing short or long; a given
// picture is expanded letter by letter. Inside quotes text is literal and a doubled quote yields
// one, so 'It''s' d'' gives It's 7'. A quote left open runs to the end of the picture.
TEST(GetDateFormat, PictureLettersQuotesAndLocaleFormats) {
  SYSTEMTIME st = Sample();
  st.wDayOfWeek = 3;  // ignored: the weekday comes from the date
  struct Case {
    LCID lcid;
    DWORD flags;
    const char* picture;
    const char* want;
  } cases[] = {
      {0x0409, 0, nullptr, "3/7/2004"},
      {0x0407, 0, nullptr, "07.03.2004"},
      {0x0809, DATE_SHORTDATE, nullptr, "07/03/2004"},
      {0x040C, 0, nullptr, "07/03/2004"},
      {0x0409, DATE_LONGDATE, nullptr, "Sunday, March 07, 2004"},
      {0x0407, DATE_LONGDATE, nullptr, "Sonntag, 7. März 2004"},
      {0x040C, DATE_LONGDATE, nullptr, "dimanche 7 mars 2004"},
      {0x0409, 0, "d dd ddd dddd", "7 07 Sun Sunday"},
      {0x0409, 0, "M MM MMM MMMM", "3 03 Mar March"},
      {0x0409, 0, "y yy yyyy", "4 04 2004"},
      {0x0409, 0, "gg", "A.D."},
      {0x0407, 0, "dddd", "Sonntag"},
      {0x0407, 0, "'Tag' d 'im' MMMM", "Tag 7 im März"},
      {0x0409, 0, "'It''s' d''", "It's 7'"},
      {0x0409, 0, "'open", "open"},
      {0x0407, 0, "20.10.95 ", "20.10.95 "},  // digits, separators, blanks unchanged
      {0x0409, 0, "hh:mm:ss", "hh:mm:ss"},    // time letters mean nothing here
      {0x0409, 0, "", ""},
  };
  // Each row shares the one sample date, so a failure names the locale and picture to tell the
  // rows apart.
  for (const Case& c : cases)
    EXPECT_EQ(Date(c.lcid, c.flags, c.picture, &st), c.want) << std::hex << c.lcid << " " << (c.picture ? c.picture : "(null)");
}

// The flags alter the locale's own format by dropping parts together with their separators: for US
// English 1:05:09 PM becomes 1:05 PM without seconds and 1 PM without minutes. Forcing 24 hours
// changes only the hour, so the marker is dropped by its own flag in that row.
TEST(GetTimeFormat, PictureLettersFlagsAndLocaleFormats) {
  SYSTEMTIME st = Sample();
  struct Case {
    LCID lcid;
    DWORD flags;
    const char* picture;
    const char* want;
  } cases[] = {
      {0x0409, 0, nullptr, "1:05:09 PM"},
      {0x0407, 0, nullptr, "13:05:09"},
      {0x0809, 0, nullptr, "13:05:09"},
      {0x0409, 0, "h hh H HH m mm s ss t tt", "1 01 13 13 5 05 9 09 P PM"},
      {0x0409, TIME_NOSECONDS, nullptr, "1:05 PM"},
      {0x0409, TIME_NOMINUTESORSECONDS, nullptr, "1 PM"},
      {0x0409, TIME_NOTIMEMARKER, nullptr, "1:05:09"},
      {0x0409, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, nullptr, "13:05:09"},
      {0x0407, TIME_NOSECONDS, nullptr, "13:05"},
      {0x0407, LOCALE_NOUSEROVERRIDE, nullptr, "13:05:09"},
      {0x0407, 0, "HH' Uhr 'mm", "13 Uhr 05"},
      {0x0407, 0, "13:05 ", "13:05 "},
      {0x0409, 0, "dd.MM.yy", "dd.MM.yy"},  // date letters mean nothing here
  };
  for (const Case& c : cases)
    EXPECT_EQ(Time(c.lcid, c.flags, c.picture, &st), c.want) << std::hex << c.lcid << " flags " << c.flags;

  // The 12-hour clock has no hour zero: hour 0 must read 12 AM and hour 12 must read 12 PM, while
  // HH still writes 00 for midnight.
  SYSTEMTIME midnight = Sample(), noon = Sample();
  midnight.wHour = 0;
  noon.wHour = 12;
  EXPECT_EQ(Time(0x0409, 0, "h tt", &midnight), "12 AM");
  EXPECT_EQ(Time(0x0409, 0, "h tt", &noon), "12 PM");
  EXPECT_EQ(Time(0x0409, 0, "HH", &midnight), "00");
}

// A null SYSTEMTIME takes the current time from the platform clock. The clock is set to a fixed
// value first so that the expected text is exact.
TEST(GetDateFormat, NullDateOrTimeIsTheCurrentLocalTime) {
  kest::SetVirtualWallTime(1078664709000LL);  // 2004-03-07 13:05:09 UTC
  // One hour ahead of UTC makes local and UTC results differ, so 13:05:09 must come out as
  // 14:05:09.
  kest::SetLocalUtcOffsetMinutes(60);
  EXPECT_EQ(Time(0x0407, 0, "HH:mm:ss", nullptr), "14:05:09");
  EXPECT_EQ(Date(0x0407, 0, "dd.MM.yyyy dddd", nullptr), "07.03.2004 Sonntag");
  // With the offset of 60 minutes, 23:30 on the 7th is 00:30 on the 8th, which shows that the date
  // is taken after the offset is applied.
  kest::SetVirtualWallTime(1078702200000LL);  // 2004-03-07 23:30 UTC, past midnight locally
  EXPECT_EQ(Date(0x0407, 0, nullptr, nullptr), "08.03.2004");
  EXPECT_EQ(Time(0x0407, 0, nullptr, nullptr), "00:30:00");
  // The offset outlives this test, so it goes back to zero. Failed EXPECT checks do not leave the
  // function, so this line is still reached after them.
  kest::SetLocalUtcOffsetMinutes(0);
}

TEST(GetDateFormat, RefusesInvalidValuesFlagsAndSmallBuffers) {
  struct Bad {
    WORD year, month, day, hour, minute, second;
    bool date;
  } bad[] = {
      {2004, 13, 1, 0, 0, 0, true}, {2004, 0, 1, 0, 0, 0, true},  {2003, 2, 29, 0, 0, 0, true},
      {2004, 4, 31, 0, 0, 0, true}, {2004, 1, 1, 24, 0, 0, false}, {2004, 1, 1, 0, 60, 0, false},
      {2004, 1, 1, 0, 0, 60, false},
  };
  // Each row has one field out of range or a day its month lacks, such as 29 February 2003. Time
  // rows keep a valid date, so only the time field can cause the refusal.
  for (const Bad& b : bad) {
    SYSTEMTIME st{};
    st.wYear = b.year;
    st.wMonth = b.month;
    st.wDay = b.day;
    st.wHour = b.hour;
    st.wMinute = b.minute;
    st.wSecond = b.second;
    char buf[64];
    // Clearing the error first ensures that the code read below was set by this call and not left
    // from an earlier row.
    SetLastError(0);
    int n = b.date ? GetDateFormatA(0x0409, 0, &st, nullptr, buf, 64) : GetTimeFormatA(0x0409, 0, &st, nullptr, buf, 64);
    EXPECT_EQ(n, 0) << b.year << "-" << b.month << "-" << b.day << " " << b.hour << ":" << b.minute;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // The accepting counterpart of the 2003 row: 2004 is a leap year, so 29 February must format.
  SYSTEMTIME leap = Sample();
  leap.wMonth = 2;
  leap.wDay = 29;
  EXPECT_EQ(Date(0x0409, 0, "d/M", &leap), "29/2");

  SYSTEMTIME st = Sample();
  char buf[16];
  // A null buffer of size 0 asks for the needed size: "07.03.2004" has 10 characters, plus 1 for
  // the terminator.
  EXPECT_EQ(GetDateFormatA(0x0407, 0, &st, nullptr, nullptr, 0), 11);
  SetLastError(0);
  // Ten bytes would hold the characters but not the terminator, so the call must fail rather than
  // cut the text.
  EXPECT_EQ(GetDateFormatA(0x0407, 0, &st, nullptr, buf, 10), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetTimeFormatA(0x0407, 0, &st, nullptr, nullptr, 0), 9);
  SetLastError(0);
  // A format flag cannot be combined with a picture, since both would choose the format.
  EXPECT_EQ(GetDateFormatA(0x0407, DATE_SHORTDATE, &st, "d", buf, 16), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  SetLastError(0);
  // Short and long date exclude each other, even when no picture is given.
  EXPECT_EQ(GetDateFormatA(0x0407, DATE_SHORTDATE | DATE_LONGDATE, &st, nullptr, buf, 16), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

TEST(GetDateFormat, WideCallsGiveTheSameText) {
  SYSTEMTIME st = Sample();
  char16_t buf[64];
  // The wide call counts UTF-16 units: "7. März" has 7, with ä as a single unit, plus the
  // terminator.
  EXPECT_EQ(GetDateFormatW(0x0407, 0, &st, u"d. MMMM", buf, 64), 8);
  EXPECT_EQ(std::u16string(buf), u"7. März");
  EXPECT_EQ(GetTimeFormatW(0x0409, 0, &st, nullptr, buf, 64), 11);
  EXPECT_EQ(std::u16string(buf), u"1:05:09 PM");
}
