/*
 * Checks dates, times of day, periods and points in time against tables of worked cases, then
 * checks the current date and time against a virtual clock. In the tables that hold dates, an
 * empty {} stands for the invalid default value. Several loops also run the inverse operation to
 * show that it leads back to the start. The clock test sets the wall time and UTC offset through
 * kest, and its later checks build on earlier settings, so its steps must stay in order.
 */
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <ostk/os_date.h>
#include <ostk/os_time.h>
#include <ostk/os_time_and_date.h>
#include <ostk/os_time_period.h>

#include <climits>

namespace {

// --- dates ---------------------------------------------------------------------

TEST(OsDate, Validity) {
  // The years 1900 and 2000 test the century rule: 1900 divides by 100 but not by 400, so it has
  // no 29 February, while 2000 has one.
  struct Case {
    long month, day, year;
    bool valid;
  } const cases[] = {
      {1, 1, 1, true},       {12, 31, 9999, true}, {1, 1, 10000, false}, {12, 31, 0, false},
      {2, 29, 2000, true},   {2, 29, 1900, false}, {2, 29, 2004, true},  {2, 29, 2001, false},
      {2, 30, 2000, false},  {4, 31, 2001, false}, {4, 30, 2001, true},  {13, 1, 2001, false},
      {0, 1, 2001, false},   {1, 0, 2001, false},  {-1, -1, -1, false},
  };
  for (const auto& c : cases) {
    os_date d(c.month, c.day, c.year);
    EXPECT_EQ(d.is_valid(), c.valid) << c.month << "/" << c.day << "/" << c.year;
    EXPECT_EQ(d.month(), c.month);  // fields are kept as given
    EXPECT_EQ(d.day(), c.day);
    EXPECT_EQ(d.year(), c.year);
  }
  EXPECT_FALSE(os_date().is_valid());
}

TEST(OsDate, AddingDays) {
  // Dates are written month, day, year. The LONG_MAX and LONG_MIN rows reach the span check in
  // operator+=, which must reject them before the sum is formed.
  struct Case {
    os_date from;
    long days;
    os_date to;  // invalid: out of range
  } const cases[] = {
      {{12, 31, 1999}, 1, {1, 1, 2000}},
      {{2, 28, 2000}, 1, {2, 29, 2000}},
      {{2, 28, 1900}, 1, {3, 1, 1900}},
      {{3, 1, 2000}, -1, {2, 29, 2000}},
      {{1, 1, 2000}, 366, {1, 1, 2001}},
      {{1, 1, 1970}, -1, {12, 31, 1969}},
      {{12, 30, 1899}, 0, {12, 30, 1899}},
      {{10, 20, 1995}, 10000, {3, 7, 2023}},
      {{1, 1, 1}, -1, {}},
      {{12, 31, 9999}, 1, {}},
      {{1, 1, 2000}, LONG_MAX, {}},
      {{1, 1, 2000}, LONG_MIN, {}},
      {{2, 30, 2000}, 1, {}},  // invalid stays invalid
  };
  for (const auto& c : cases) {
    os_date got = c.from + c.days;
    EXPECT_EQ(got, c.to) << c.from.month() << "/" << c.from.day() << "/" << c.from.year() << " + " << c.days;
    // An invalid result holds no trace of its start date, so only valid ones can be taken back.
    if (c.to.is_valid()) {
      EXPECT_EQ(c.to - c.days, c.from);
    }
  }
}

TEST(OsDate, DifferencesWeekdaysAndDayNumbers) {
  // Years 1 to 9999 hold 9999 * 365 + 2424 leap days = 3652059 days, so the first and last day are
  // 3652058 apart.
  struct Case {
    os_date a, b;
    long days;
  } const cases[] = {
      {{1, 1, 2001}, {1, 1, 2000}, 366},
      {{1, 1, 2000}, {1, 1, 2001}, -366},
      {{3, 1, 2100}, {2, 28, 2100}, 1},
      {{12, 31, 9999}, {1, 1, 1}, 3652058},
      {{2, 30, 2000}, {1, 1, 2000}, 0},  // invalid operand
  };
  for (const auto& c : cases) EXPECT_EQ(c.a - c.b, c.days);

  EXPECT_EQ(os_date(1, 1, 1970).day_number(), 0);
  EXPECT_EQ(os_date(12, 30, 1899).day_number(), -25569);
  EXPECT_EQ(os_date::from_day_number(-25569), os_date(12, 30, 1899));
  EXPECT_FALSE(os_date::from_day_number(LONG_MAX).is_valid());
  EXPECT_EQ(os_date(1, 1, 1970).day_of_week(), 4);    // Thursday
  EXPECT_EQ(os_date(10, 20, 1995).day_of_week(), 5);  // Friday
  // The day number is -719162; adding 4 gives -719158, whose remainder by 7 is -6, and the
  // correction for negative values turns that into 1.
  EXPECT_EQ(os_date(1, 1, 1).day_of_week(), 1);       // Monday
  EXPECT_EQ(os_date().day_of_week(), -1);
}

TEST(OsDate, OrderingIsCalendarOrder) {
  // The constructor takes the month first, yet the year must decide the order before month and day
  // do.
  EXPECT_LT(os_date(12, 31, 1999), os_date(1, 1, 2000));
  EXPECT_LT(os_date(1, 31, 2000), os_date(2, 1, 2000));
  EXPECT_LT(os_date(2, 1, 2000), os_date(2, 2, 2000));
  EXPECT_EQ(os_date(2, 2, 2000), os_date(2, 2, 2000));
  os_date d;
  d.date(5, 17, 2004);
  EXPECT_EQ(d, os_date(5, 17, 2004));
}

// --- times of day -----------------------------------------------------------------

TEST(OsTime, FieldsAndSpans) {
  // 13:05:09 is 13 * 60 + 5 = 785 minutes and 785 * 60 + 9 = 47109 seconds. The last two rows lie
  // just outside a day on either side: their fields can still be read, but the time is not valid.
  struct Case {
    long h, m, s, ms;
    long hour, minute, second, totalMinutes, totalSeconds;
    bool valid;
  } const cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0, true},
      {13, 5, 9, 0, 13, 5, 9, 785, 47109, true},
      {23, 59, 59, 999, 23, 59, 59, 1439, 86399, true},
      {0, 90, 0, 0, 1, 30, 0, 90, 5400, true},  // components add up
      {24, 0, 0, 0, 24, 0, 0, 1440, 86400, false},
      {0, 0, -1, 0, 0, 0, -1, 0, -1, false},
  };
  for (const auto& c : cases) {
    os_time t(c.h, c.m, c.s, c.ms);
    EXPECT_EQ(t.hour(), c.hour) << c.h << ":" << c.m << ":" << c.s;
    EXPECT_EQ(t.to_hours(), c.hour);
    EXPECT_EQ(t.minute(), c.minute);
    EXPECT_EQ(t.second(), c.second);
    EXPECT_EQ(t.to_minutes(), c.totalMinutes);
    EXPECT_EQ(t.to_seconds(), c.totalSeconds);
    EXPECT_EQ(t.is_valid(), c.valid);
    // Setting an existing object must give the same value as constructing one.
    os_time set;
    set.time(c.h, c.m, c.s, c.ms);
    EXPECT_EQ(set, t);
  }
  EXPECT_EQ(os_time(13, 5, 9).millisecond(), 0);
  EXPECT_EQ(os_time(13, 5, 9, 250).millisecond(), 250);
}

TEST(OsTime, OrderingAndDifference) {
  EXPECT_LT(os_time(9, 59, 59), os_time(10, 0, 0));
  EXPECT_EQ((os_time(10, 0, 0) - os_time(9, 30, 0)).to_minutes(), 30);
  // A difference does not wrap around midnight: earlier minus later is a negative period.
  EXPECT_EQ((os_time(9, 30, 0) - os_time(10, 0, 0)).to_seconds(), -1800);
}

// --- periods --------------------------------------------------------------------

TEST(OsTimePeriod, WholeSpanInEachUnit) {
  // In the second row 381 * 24 + 4 = 9148 hours, then 9148 * 60 + 5 = 548885 minutes. In the last
  // row the fields exceed their usual ranges, and 99 hours, 99 minutes and 99 seconds carry 4 more
  // days into the total.
  struct Case {
    long d, h, m, s;
    long days, hours, minutes, seconds;
  } const cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0},
      {381, 4, 5, 6, 381, 9148, 548885, 32933106},  // 1 year of 364 days, 2 weeks, 3 days
      {0, 25, 0, 0, 1, 25, 1500, 90000},
      {0, 0, 0, 123, 0, 0, 2, 123},
      {0, 0, 0, 86399, 0, 23, 1439, 86399},
      {1, -1, 0, 0, 0, 23, 1380, 82800},
      {0, 0, 0, -90, 0, 0, -1, -90},  // truncation toward zero
      {3640000 + 693, 99, 99, 99, 3640697, 87376732, 5242603960, 314556237639},
  };
  for (const auto& c : cases) {
    os_time_period p(c.d, c.h, c.m, c.s, 0);
    EXPECT_EQ(p.to_days(), c.days) << c.d << "d " << c.h << "h " << c.m << "m " << c.s << "s";
    EXPECT_EQ(p.to_hours(), c.hours);
    EXPECT_EQ(p.to_minutes(), c.minutes);
    EXPECT_EQ(p.to_seconds(), c.seconds);
    os_time_period set;
    set.time_period(c.d, c.h, c.m, c.s, 0);
    EXPECT_EQ(set, p);
  }
}

TEST(OsTimePeriod, ArithmeticAndSaturation) {
  const os_time_period day(1, 0, 0, 0, 0), hour(0, 1, 0, 0, 0);
  EXPECT_EQ(day + hour, os_time_period(0, 25, 0, 0, 0));
  EXPECT_EQ(day - hour, os_time_period(0, 23, 0, 0, 0));
  EXPECT_EQ(-hour, os_time_period(0, -1, 0, 0, 0));
  EXPECT_LT(hour, day);
  EXPECT_TRUE(os_time_period().is_zero());

  // Entered fields can hold any long: the sum saturates instead of overflowing.
  const os_time_period huge(0, 0, 0, LONG_MAX, 0);
  // With a 64-bit long, LONG_MAX seconds times 1000 is far beyond 64 bits, so the period stops at
  // the upper bound.
  EXPECT_EQ(huge.to_milliseconds(), INT64_MAX);
  EXPECT_EQ((huge + day).to_milliseconds(), INT64_MAX);
  const os_time_period tiny(LONG_MIN, LONG_MIN, 0, 0, 0);
  EXPECT_EQ(tiny.to_milliseconds(), INT64_MIN);
  // The exact result would be one more than INT64_MAX, so it is clamped.
  EXPECT_EQ((-tiny).to_milliseconds(), INT64_MAX);
  EXPECT_EQ((tiny - day).to_milliseconds(), INT64_MIN);
}

// --- points in time --------------------------------------------------------------

TEST(OsTimeAndDate, AddingPeriodsCarriesIntoTheDate) {
  // Each point is written as time first, then date as month, day, year. In the first row 23:00
  // plus two hours makes 25 hours, which becomes 1:00 on the next day. The LONG_MAX row has its
  // period clamped first and still lands far beyond year 9999. Adding zero to 25:00 does not keep
  // it: the whole value becomes the invalid default.
  struct Case {
    os_time_and_date from;
    os_time_period add;
    os_time_and_date to;
  } const cases[] = {
      {{{23, 0, 0}, {12, 31, 1999}}, {0, 2, 0, 0}, {{1, 0, 0}, {1, 1, 2000}}},
      {{{0, 30, 0}, {3, 1, 2000}}, {0, -1, 0, 0}, {{23, 30, 0}, {2, 29, 2000}}},
      {{{12, 0, 0}, {1, 1, 2000}}, {366, 0, 0, 1}, {{12, 0, 1}, {1, 1, 2001}}},
      {{{0, 0, 0}, {1, 1, 1}}, {0, 0, 0, -1}, {}},      // before the first day
      {{{23, 0, 0}, {12, 31, 9999}}, {0, 1, 0, 0}, {}},  // after the last
      {{{0, 0, 0}, {1, 1, 2000}}, {0, 0, 0, LONG_MAX}, {}},
      {{{25, 0, 0}, {1, 1, 2000}}, {0, 0, 0, 0}, {}},  // invalid time
  };
  for (const auto& c : cases) {
    os_time_and_date got = c.from + c.add;
    EXPECT_EQ(got, c.to) << c.from.date().year() << "-" << c.from.date().month() << "-" << c.from.date().day();
    EXPECT_EQ(got.is_valid(), c.to.is_valid());
    // For valid results the three values must agree whichever one is computed from the other two.
    if (c.to.is_valid()) {
      EXPECT_EQ(c.to - c.add, c.from);
      EXPECT_EQ(c.to - c.from, c.add);
    }
  }
}

TEST(OsTimeAndDate, PartsOrderingAndDifference) {
  os_time_and_date t;
  t.time_and_date(os_time(13, 5, 9, 0), os_date(10, 20, 1995));
  EXPECT_EQ(t.date(), os_date(10, 20, 1995));
  EXPECT_EQ(t.time(), os_time(13, 5, 9));
  EXPECT_TRUE(t.is_valid());
  EXPECT_FALSE(os_time_and_date().is_valid());

  const os_time_and_date later(os_time(1, 0, 0), os_date(10, 21, 1995));
  EXPECT_LT(t, later);  // the date decides before the time
  // From 13:05:09 to midnight is 11 hours less 5 minutes and 9 seconds, or 39291 seconds; the hour
  // after midnight brings it to 42891.
  EXPECT_EQ((later - t).to_seconds(), 11 * 3600 - 5 * 60 - 9 + 3600);
  // Truncation toward zero treats both signs alike: 42891 seconds give 714 minutes and -42891 give
  // -714. Rounding down would give -715.
  EXPECT_EQ((t - later).to_minutes(), -(later - t).to_minutes());
  // An invalid operand gives a zero period, which looks the same as the difference of two equal
  // points.
  EXPECT_TRUE((t - os_time_and_date()).is_zero());
}

// --- the platform clock -------------------------------------------------------------

TEST(OstkClock, NowFollowsTheLocalWallClock) {
  // 2004-02-29 23:30:15.500 UTC.
  const int64_t wall = (os_date(2, 29, 2004).day_number() * 86400LL + 23 * 3600 + 30 * 60 + 15) * 1000 + 500;
  kest::SetVirtualWallTime(wall);
  kest::SetLocalUtcOffsetMinutes(0);
  EXPECT_EQ(os_date::today(), os_date(2, 29, 2004));
  EXPECT_EQ(os_time::now(), os_time(23, 30, 15, 500));

  kest::SetLocalUtcOffsetMinutes(60);  // local time is already 1 March
  EXPECT_EQ(os_time_and_date::now(), os_time_and_date(os_time(0, 30, 15, 500), os_date(3, 1, 2004)));
  // A whole day behind UTC changes the date but leaves the time of day at 23:30:15.500, which the
  // next check relies on.
  kest::SetLocalUtcOffsetMinutes(-24 * 60);
  EXPECT_EQ(os_date::today(), os_date(2, 28, 2004));

  // Only the clock moves here; the offset of minus one day still applies.
  kest::AdvanceClock(60 * 1000);
  EXPECT_EQ(os_time::now(), os_time(23, 31, 15, 500));

  kest::SetVirtualWallTime(-1);  // just before 1970 in UTC
  kest::SetLocalUtcOffsetMinutes(0);
  // The remainder of -1 ms is negative, so this reaches the borrow in ReadLocalNow: day -1 at
  // 86399999 ms.
  EXPECT_EQ(os_time_and_date::now(), os_time_and_date(os_time(23, 59, 59, 999), os_date(12, 31, 1969)));
}

}  // namespace
