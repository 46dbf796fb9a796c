/*
 * Checks the conversion between calendar dates and day numbers, where day 0 is 30 December 1899
 * and the fraction holds the time of day. Values are built with the encoding calls, then compared
 * or taken apart again. Below zero the fraction still counts forward from midnight, so -1.25 is
 * 06:00 on day -1.
 */
#include "runner/builtins/Support_Date.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

TEST(SupportDate, EncodesKnownDays) {
  struct Case {
    int32_t y, m, d;
    double day;
  } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 29, -1}, {1900, 1, 1, 2}, {1900, 3, 1, 61}, {2000, 1, 1, 36526},
      {2000, 2, 29, 36585}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1970, 1, 1, 25569},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
    RDateParts parts;
    // The time must not move the date: day -1 with 0.75 is -1.75, which still decodes as 29
    // December because the fraction is cut off toward zero.
    ASSERT_TRUE(DecodeDate(ComposeDateTime(c.day, 0.75), parts));
    EXPECT_EQ(parts.year, c.y);
    EXPECT_EQ(parts.month, c.m);
    EXPECT_EQ(parts.day, c.d);
  }
}

TEST(SupportDate, RoundTripsEveryDayOfTheCalendar) {
  int64_t expected = -693593;
  for (int32_t y = 1; y <= 9999; ++y) {
    for (int32_t m = 1; m <= 12; ++m) {
      for (int32_t d = 1; d <= DaysInMonth(y, m); ++d, ++expected) {
        ASSERT_EQ(EncodeDate(y, m, d), static_cast<double>(expected));
        RDateParts parts;
        ASSERT_TRUE(DecodeDate(static_cast<double>(expected), parts));
        ASSERT_TRUE(parts.year == y && parts.month == m && parts.day == d) << y << "-" << m << "-" << d;
      }
    }
  }
  // One past 31 December 9999, so the loops met 3652059 days without a gap; the nearest day beyond
  // either end is refused below.
  EXPECT_EQ(expected, 2958466);
  RDateParts parts;
  EXPECT_FALSE(DecodeDate(2958466, parts));
  EXPECT_FALSE(DecodeDate(-693594, parts));
  EXPECT_FALSE(DecodeDate(std::nan(""), parts));
  EXPECT_EQ(parts.year, 0);
}

TEST(SupportDate, Validity) {
  EXPECT_FALSE(IsValidDate(2001, 2, 29));
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_FALSE(IsValidDate(0, 1, 1));
  EXPECT_FALSE(IsValidDate(10000, 1, 1));
  EXPECT_FALSE(IsValidDate(2000, 13, 1));
  EXPECT_FALSE(IsValidDate(2000, 4, 31));
  EXPECT_TRUE(IsValidTime(24, 0, 0));
  EXPECT_FALSE(IsValidTime(24, 0, 1));
  EXPECT_TRUE(IsValidTime(23, 59, 59));
  EXPECT_FALSE(IsValidTime(23, 60, 0));
}

TEST(SupportDate, TimesAndNegativeDays) {
  EXPECT_EQ(ComposeDateTime(EncodeDate(2000, 1, 1), EncodeTime(18, 0, 0, 0)), 36526.75);
  // On a negative day the fraction is subtracted, so -1 with 0.25 gives -1.25. 24:00 is a whole
  // day and carries, so -1 becomes 0.
  EXPECT_EQ(ComposeDateTime(-1, EncodeTime(6, 0, 0, 0)), -1.25);
  EXPECT_EQ(ComposeDateTime(-1, EncodeTime(24, 0, 0, 0)), 0);
  EXPECT_EQ(ComposeDateTime(36526, EncodeTime(24, 0, 0, 0)), 36527);
  RDateParts date;
  ASSERT_TRUE(DecodeDate(-1.25, date));
  EXPECT_EQ(date.day, 29);
  RTimeParts time = DecodeTime(-1.25);
  EXPECT_EQ(time.hour, 6);
  time = DecodeTime(0.5 + 1.0 / 86400 * 61.4996 / 1);  // rounds to the millisecond
  EXPECT_EQ(time.hour, 12);
  EXPECT_EQ(time.minute, 1);
  EXPECT_EQ(time.second, 1);
  EXPECT_EQ(time.millisecond, 500);
  // Less than a microsecond before midnight: rounding to the millisecond must not produce hour 24.
  time = DecodeTime(10.99999999999);
  EXPECT_EQ(time.hour, 23);
  EXPECT_EQ(time.minute, 59);
  EXPECT_EQ(time.second, 59);
  EXPECT_EQ(DateOf(-1.25), -1);
  EXPECT_EQ(TimeOf(-1.25), -0.25);
}

TEST(SupportDate, WeekdaysAndWeeks) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2000, 1, 1)), 7);
  EXPECT_EQ(DayOfWeek(EncodeDate(2000, 1, 2)), 1);
  EXPECT_EQ(DayOfWeek(-1.25), 6);
  // Weeks start on Monday and belong to the year of their Thursday: Friday 1 January 2010 is in
  // week 53 of 2009.
  struct Case {
    int32_t y, m, d, week;
  } cases[] = {
      {2010, 1, 1, 53}, {2010, 1, 4, 1}, {2008, 12, 29, 1}, {2009, 12, 31, 53}, {2005, 1, 2, 53},
      {2007, 12, 31, 1}, {2020, 6, 15, 25}, {1, 1, 1, 1}, {9999, 12, 31, 52},
  };
  for (const auto& c : cases) EXPECT_EQ(WeekOfYear(EncodeDate(c.y, c.m, c.d)), c.week) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_EQ(DayOfYear(EncodeDate(2000, 12, 31)), 366);
  EXPECT_EQ(DayOfYear(EncodeDate(2001, 1, 1) + 0.9), 1);
}

TEST(SupportDate, MovesByMonths) {
  double jan31 = EncodeDate(2001, 1, 31) + 0.25;
  EXPECT_EQ(IncMonth(jan31, 1), EncodeDate(2001, 2, 28) + 0.25);
  EXPECT_EQ(IncMonth(jan31, -1), EncodeDate(2000, 12, 31) + 0.25);
  EXPECT_EQ(IncMonth(EncodeDate(2000, 1, 31), 1), EncodeDate(2000, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2000, 2, 29), 12), EncodeDate(2001, 2, 28));
  // Ten years and five months back from May 2000.
  EXPECT_EQ(IncMonth(EncodeDate(2000, 5, 15), -125), EncodeDate(1989, 12, 15));
  // The result crosses day 0, so the time changes from a subtracted 0.25 to an added one.
  EXPECT_EQ(IncMonth(-1.25, 1), EncodeDate(1900, 1, 29) + 0.25);
  EXPECT_EQ(IncMonth(EncodeDate(9999, 6, 1), 12), EncodeDate(9999, 12, 31));
  EXPECT_EQ(IncMonth(EncodeDate(1, 6, 1), -12), EncodeDate(1, 1, 1));
  // A value outside the calendar comes back unchanged, while a move past either end stops at the
  // calendar's last or first day.
  EXPECT_EQ(IncMonth(1e10, 1), 1e10);
}
