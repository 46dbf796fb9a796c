/*
 * Calls the date, variable-by-name, program and execute built-ins the way a script would: a name
 * is looked up to an id, and the handler behind that id gets an argument array and fills in a
 * result. The tests then compare the value, and where it matters the reported message, with worked
 * expectations. The fixtures build on BuiltinTest, and ExecuteTest extends the variable fixture to
 * reuse its instance and its setup. Much of what is touched is global (the error channel, script
 * settings, argument values, debugger windows), so fixtures and tests set it before use and put it
 * back afterwards.
 */
#include "runner/builtins/Function_Misc.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <cmath>

#include "platform/os/LocalTime.h"
#include "runner/builtins/Support_Date.h"
#include "runner/windows/Debug_Info.h"
#include "runner/windows/Debug_Main.h"
#include "runner/builtins/Variable_BuiltIn.h"
#include "runner/model/Instance_Class.h"
#include "runner/script/Code_Variable.h"
#include "runner/script/Variable_Main.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/common/TempFolder.h"

namespace qv::test {
namespace {

// A date is a real number of days: the whole part counts from 30 December 1899, which is 0, and
// the fraction is the time of day. The helpers return that number, so the tests can compare dates
// with plain equality.
class DateTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    // The expected texts, such as 12/30/1899 and 18:00:00, are those of the C locale, so the
    // machine's own locale must not apply. A failed ASSERT here also keeps the test body from
    // running.
    ASSERT_TRUE(platform::SelectLocale("C"));
  }
  static double Date(int y, int m, int d) { return Real("date_create_date", {R(y), R(m), R(d)}); }
  static double DateTime(int y, int mo, int d, int h, int mi, int s) {
    return Real("date_create_datetime", {R(y), R(mo), R(d), R(h), R(mi), R(s)});
  }
};

TEST_F(DateTest, RegisteredInOrderWithTheirCounts) {
  struct Entry {
    const char* name;
    int32_t count;
  } entries[] = {
      {"date_current_datetime", 0}, {"date_current_date", 0}, {"date_current_time", 0},
      {"date_create_datetime", 6}, {"date_create_date", 3}, {"date_create_time", 3},
      {"date_valid_datetime", 6}, {"date_valid_date", 3}, {"date_valid_time", 3}, {"date_inc_year", 2},
      {"date_inc_month", 2}, {"date_inc_week", 2}, {"date_inc_day", 2}, {"date_inc_hour", 2},
      {"date_inc_minute", 2}, {"date_inc_second", 2}, {"date_get_year", 1}, {"date_get_month", 1},
      {"date_get_week", 1}, {"date_get_day", 1}, {"date_get_hour", 1}, {"date_get_minute", 1},
      {"date_get_second", 1}, {"date_get_weekday", 1}, {"date_get_day_of_year", 1},
      {"date_get_hour_of_year", 1}, {"date_get_minute_of_year", 1}, {"date_get_second_of_year", 1},
      {"date_year_span", 2}, {"date_month_span", 2}, {"date_week_span", 2}, {"date_day_span", 2},
      {"date_hour_span", 2}, {"date_minute_span", 2}, {"date_second_span", 2},
      {"date_compare_datetime", 2}, {"date_compare_date", 2}, {"date_compare_time", 2},
      {"date_date_of", 1}, {"date_time_of", 1}, {"date_datetime_string", 1}, {"date_date_string", 1},
      {"date_time_string", 1}, {"date_days_in_month", 1}, {"date_days_in_year", 1},
      {"date_leap_year", 1}, {"date_is_today", 1},
  };
  // The date built-ins close the unit: its last 47 ids, 738 to 784.
  int32_t id = 738;
  // The table is in registration order, so each row's id is the previous one plus 1:
  // date_current_datetime is 738 and date_is_today, 46 rows later, is 784. Moving or inserting a
  // row shifts the expected id of all that follow.
  for (const auto& e : entries) {
    int32_t found = -1;
    ASSERT_TRUE(FindFunctionId(e.name, found)) << e.name;
    EXPECT_EQ(found, id++) << e.name;
    EXPECT_EQ(GetFunctionArgCount(found), e.count) << e.name;
  }
}

// Creating from impossible parts gives 0, which is also the genuine value of 30 December 1899. The
// result alone therefore cannot tell failure from that day, and the date_valid built-ins are
// checked beside it.
TEST_F(DateTest, CreateAndValidate) {
  EXPECT_EQ(Date(2000, 1, 1), 36526);
  // 18 of 24 hours is 0.75 of a day.
  EXPECT_EQ(DateTime(2000, 1, 1, 18, 0, 0), 36526.75);
  EXPECT_EQ(Date(2001, 2, 29), 0);
  EXPECT_EQ(Real("date_valid_date", {R(2001), R(2), R(29)}), 0);
  // 31 days of January and 28 of February after 36526 make 36585.
  EXPECT_EQ(Date(2000, 2, 29), 36585);
  EXPECT_EQ(Real("date_valid_date", {R(2000), R(2), R(29)}), 1);
  // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 has one.
  EXPECT_EQ(Date(1900, 2, 29), 0);
  EXPECT_EQ(Date(1899, 12, 30), 0);
  EXPECT_EQ(Date(1899, 12, 29), -1);
  // Hour 24 is accepted with zero minutes and seconds, as the end of the day; one second more is
  // refused.
  EXPECT_EQ(Real("date_valid_time", {R(24), R(0), R(0)}), 1);
  EXPECT_EQ(Real("date_valid_time", {R(24), R(0), R(1)}), 0);
  EXPECT_EQ(Real("date_create_time", {R(24), R(0), R(1)}), 0);
  EXPECT_EQ(Real("date_create_time", {R(24), R(0), R(0)}), 1);  // a whole day
  // The 24th hour carries over: 36526 + 1 is midnight of 2 January.
  EXPECT_EQ(DateTime(2000, 1, 1, 24, 0, 0), 36527);
  EXPECT_EQ(Real("date_create_time", {R(6), R(0), R(0)}), 0.25);
  EXPECT_EQ(Real("date_create_time", {R(12), R(30), R(0)}), 0.5 + 30.0 / 1440);
  // Before day 0 the time is taken away from the day number instead of added: 29 December is -1,
  // and 06:00 makes it -1 - 0.25 = -1.25.
  EXPECT_EQ(DateTime(1899, 12, 29, 6, 0, 0), -1.25);
  EXPECT_EQ(Real("date_valid_datetime", {R(2000), R(1), R(1), R(23), R(59), R(59)}), 1);
  EXPECT_EQ(Real("date_valid_datetime", {R(2000), R(1), R(1), R(23), R(60), R(0)}), 0);
  EXPECT_EQ(Real("date_valid_datetime", {R(2000), R(13), R(1), R(0), R(0), R(0)}), 0);
  EXPECT_EQ(DateTime(2000, 1, 32, 0, 0, 0), 0);
  // Parts are rounded, then taken modulo 65536.
  EXPECT_EQ(Date(2000 + 65536, 1, 1), 36526);
  EXPECT_EQ(Real("date_create_date", {R(1999.5), R(0.6), R(1.4)}), 36526);  // 2000, 1, 1
  // Modulo 65536 turns -1 into 65535, which lies past the last year, 9999.
  EXPECT_EQ(Date(-1, 1, 1), 0);
  EXPECT_EQ(Date(0, 1, 1), 0);
  EXPECT_EQ(Date(10000, 1, 1), 0);
  EXPECT_EQ(Real("date_valid_time", {R(-1), R(0), R(0)}), 0);
}

TEST_F(DateTest, MovingByUnits) {
  // The 31st is chosen because the following month is shorter. The day is cut to the last one the
  // target month has, and the time of 15:00 is kept.
  double jan31 = DateTime(2001, 1, 31, 15, 0, 0);
  EXPECT_EQ(Real("date_inc_month", {R(jan31), R(1)}), DateTime(2001, 2, 28, 15, 0, 0));
  EXPECT_EQ(Real("date_inc_month", {R(jan31), R(-1)}), DateTime(2000, 12, 31, 15, 0, 0));
  EXPECT_EQ(Real("date_inc_month", {R(Date(2000, 1, 31)), R(1)}), Date(2000, 2, 29));
  EXPECT_EQ(Real("date_inc_year", {R(Date(2000, 2, 29)), R(1)}), Date(2001, 2, 28));
  // 1996 is a leap year as well, so the 29th survives this step, unlike the step to 2001 above.
  EXPECT_EQ(Real("date_inc_year", {R(Date(2000, 2, 29)), R(-4)}), Date(1996, 2, 29));
  EXPECT_EQ(Real("date_inc_year", {R(Date(9000, 1, 1)), R(5000)}), Date(9999, 12, 31));  // stops at the end
  // Two weeks add 14 days, and the half day stays.
  EXPECT_EQ(Real("date_inc_week", {R(10.5), R(2)}), 24.5);
  EXPECT_EQ(Real("date_inc_day", {R(10.5), R(-3)}), 7.5);
  // 1.5 becomes 2 before it is added, so the result is 12.5 and not 12.
  EXPECT_EQ(Real("date_inc_day", {R(10.5), R(1.5)}), 12.5);  // the amount is rounded
  EXPECT_EQ(Real("date_inc_hour", {R(36526), R(18)}), 36526.75);
  // 720 minutes are half a day, taken from 0.75.
  EXPECT_EQ(Real("date_inc_minute", {R(36526.75), R(-720)}), 36526.25);
  EXPECT_EQ(Real("date_inc_second", {R(0), R(43200)}), 0.5);
  // Round trips: a step forward and back lands where it began.
  double start = DateTime(2024, 2, 29, 13, 45, 10);
  const char* steps[] = {"date_inc_year", "date_inc_month", "date_inc_week", "date_inc_day",
                         "date_inc_hour", "date_inc_minute", "date_inc_second"};
  // 29 February is the hardest start for a round trip. Seven years on is 2031, not a leap year, so
  // the day becomes the 28th and seven years back finds 28 February 2024. Seven months on is 29
  // September, so the month step can return to the 29th.
  for (const char* step : steps) {
    double there = Real(step, {R(start), R(7)});
    double back = Real(step, {R(there), R(-7)});
    if (std::string(step) == "date_inc_year") {
      EXPECT_EQ(back, DateTime(2024, 2, 28, 13, 45, 10)) << step;  // 29 February left behind
    } else {
      // Hours, minutes and seconds are fractions that binary numbers cannot all hold exactly, so
      // this goes through the comparison that ignores differences below a millisecond, not through
      // ==.
      EXPECT_EQ(Real("date_compare_datetime", {R(back), R(start)}), 0) << step;
    }
  }
}

TEST_F(DateTest, TakingApart) {
  double v = DateTime(2000, 1, 1, 18, 7, 9);
  EXPECT_EQ(Real("date_get_year", {R(v)}), 2000);
  EXPECT_EQ(Real("date_get_month", {R(v)}), 1);
  EXPECT_EQ(Real("date_get_day", {R(v)}), 1);
  EXPECT_EQ(Real("date_get_hour", {R(v)}), 18);
  EXPECT_EQ(Real("date_get_minute", {R(v)}), 7);
  EXPECT_EQ(Real("date_get_second", {R(v)}), 9);
  // 1 January 2000 was a Saturday; 7 for it means that the count starts with Sunday as 1.
  EXPECT_EQ(Real("date_get_weekday", {R(v)}), 7);  // a Saturday
  // Days of the year count from 1, but hours, minutes and seconds of the year count from 0. At
  // 18:07:09 on 1 January that gives day 1, hour 18, minute 1087 and second 65229.
  EXPECT_EQ(Real("date_get_day_of_year", {R(v)}), 1);
  EXPECT_EQ(Real("date_get_hour_of_year", {R(v)}), 18);
  EXPECT_EQ(Real("date_get_minute_of_year", {R(v)}), 18 * 60 + 7);
  EXPECT_EQ(Real("date_get_second_of_year", {R(v)}), (18 * 60 + 7) * 60 + 9);
  double late = DateTime(2000, 12, 31, 23, 59, 59);
  EXPECT_EQ(Real("date_get_day_of_year", {R(late)}), 366);
  // 365 full days precede 31 December of a leap year, so its last hour is 365 * 24 + 23 = 8783.
  EXPECT_EQ(Real("date_get_hour_of_year", {R(late)}), 365 * 24 + 23);
  // Weeks follow ISO 8601: they start on Monday and belong to the year that holds their Thursday.
  // Friday 1 January 2010 is still in week 53 of 2009, and Wednesday 31 December 2008 is already
  // in week 1 of 2009.
  EXPECT_EQ(Real("date_get_week", {R(Date(2010, 1, 1))}), 53);
  EXPECT_EQ(Real("date_get_week", {R(Date(2010, 1, 4))}), 1);
  EXPECT_EQ(Real("date_get_week", {R(Date(2008, 12, 31))}), 1);
  // -1.25 is day -1, the 29th, at 0.25 of a day, 06:00. Rounding down to -2 would wrongly give the
  // 28th at 18:00.
  EXPECT_EQ(Real("date_get_day", {R(-1.25)}), 29);
  EXPECT_EQ(Real("date_get_hour", {R(-1.25)}), 6);
  // The value is rounded to whole milliseconds before it is split, and the seconds are then cut,
  // not rounded. So 59.600 s stays 59, but 59.9996 s becomes 60.000 s and carries into the minute.
  EXPECT_EQ(Real("date_get_second", {R(0.5 + 59.6 / 86400)}), 59);  // 12:00:59.600
  EXPECT_EQ(Real("date_get_minute", {R(0.5 + 59.9996 / 86400)}), 1);  // rounds to 12:01:00.000
  EXPECT_EQ(Real("date_days_in_month", {R(Date(2000, 2, 10))}), 29);
  EXPECT_EQ(Real("date_days_in_month", {R(Date(1900, 2, 10))}), 28);
  EXPECT_EQ(Real("date_days_in_month", {R(Date(2001, 4, 1))}), 30);
  EXPECT_EQ(Real("date_days_in_year", {R(Date(1900, 6, 1))}), 365);
  EXPECT_EQ(Real("date_days_in_year", {R(Date(2000, 6, 1))}), 366);
  EXPECT_EQ(Real("date_leap_year", {R(Date(2000, 6, 1))}), 1);
  EXPECT_EQ(Real("date_leap_year", {R(Date(1900, 6, 1))}), 0);
  EXPECT_EQ(Real("date_leap_year", {R(Date(2024, 6, 1))}), 1);
  // Outside the years 1 to 9999 the parts are 0 and nothing fails.
  EXPECT_EQ(Real("date_get_year", {R(1e12)}), 0);
  EXPECT_EQ(Real("date_get_weekday", {R(-1e7)}), 0);
  EXPECT_EQ(Real("date_days_in_year", {R(1e12)}), 0);
  EXPECT_EQ(Real("date_get_second_of_year", {R(1e12)}), 0);
  // A text built-in has no 0 to fall back on; it returns an empty string for such a value.
  EXPECT_EQ(Text("date_date_string", {R(1e12)}), "");
}

TEST_F(DateTest, SpansAndComparisons) {
  // Spans carry no sign and keep their fraction, so the order of the two dates does not matter.
  EXPECT_EQ(Real("date_day_span", {R(10), R(13.5)}), 3.5);
  EXPECT_EQ(Real("date_day_span", {R(13.5), R(10)}), 3.5);
  // Years and months are average lengths here, not calendar ones: 365.25 days for a year, and a
  // twelfth of that, 30.4375, for a month.
  EXPECT_EQ(Real("date_year_span", {R(0), R(365.25)}), 1);
  EXPECT_EQ(Real("date_month_span", {R(0), R(30.4375)}), 1);
  EXPECT_EQ(Real("date_week_span", {R(14), R(0)}), 2);
  EXPECT_EQ(Real("date_hour_span", {R(0), R(0.5)}), 12);
  EXPECT_EQ(Real("date_minute_span", {R(0), R(0.5)}), 720);
  EXPECT_EQ(Real("date_second_span", {R(0), R(0.5)}), 43200);
  // One millisecond as a fraction of a day. Values half a millisecond apart count as equal, and
  // values two milliseconds apart do not.
  double ms = 1.0 / 86400000;
  EXPECT_EQ(Real("date_compare_datetime", {R(100), R(100 + ms / 2)}), 0);
  EXPECT_EQ(Real("date_compare_datetime", {R(100), R(100 + 2 * ms)}), -1);
  EXPECT_EQ(Real("date_compare_datetime", {R(100 + 2 * ms), R(100)}), 1);
  // Only the whole days are compared: 10.1 and 10.9 are both day 10, while 10.9 and 11.0 differ
  // although they are closer together.
  EXPECT_EQ(Real("date_compare_date", {R(10.1), R(10.9)}), 0);
  EXPECT_EQ(Real("date_compare_date", {R(10.9), R(11.0)}), -1);
  EXPECT_EQ(Real("date_compare_date", {R(12), R(11.5)}), 1);
  // Here the whole days are dropped: 3.25 and 7.25 are both 06:00.
  EXPECT_EQ(Real("date_compare_time", {R(3.25), R(7.25)}), 0);
  EXPECT_EQ(Real("date_compare_time", {R(3.25), R(7.5)}), -1);
  EXPECT_EQ(Real("date_compare_time", {R(-1.25), R(0.25)}), -1);  // the fractions keep their signs
  // The split cuts towards zero, so -1.25 gives -1 and -0.25, and the two parts add up to the
  // value again.
  EXPECT_EQ(Real("date_date_of", {R(-1.25)}), -1);
  EXPECT_EQ(Real("date_time_of", {R(-1.25)}), -0.25);
  EXPECT_EQ(Real("date_time_of", {R(36526.75)}), 0.75);
}

TEST_F(DateTest, TextsInTheLocaleFormats) {
  EXPECT_EQ(Text("date_date_string", {R(0)}), "12/30/1899");
  EXPECT_EQ(Text("date_datetime_string", {R(36526)}), "01/01/2000");
  // The time is appended when the value has a fraction; the whole number above gives the date
  // alone.
  EXPECT_EQ(Text("date_datetime_string", {R(36526.75)}), "01/01/2000 18:00:00");
  EXPECT_EQ(Text("date_datetime_string", {R(-1.25)}), "12/29/1899 06:00:00");
  // Only exactly midnight leaves the time out, not a value that rounds to it.
  EXPECT_EQ(Text("date_datetime_string", {R(36526 + 0.4 / 86400000)}), "01/01/2000 00:00:00");
  // A negative whole number is midnight too, so the time is left out here as well.
  EXPECT_EQ(Text("date_datetime_string", {R(-2.0)}), "12/28/1899");
  // The time text on its own does write midnight out.
  EXPECT_EQ(Text("date_time_string", {R(36526)}), "00:00:00");
  EXPECT_EQ(Text("date_time_string", {R(DateTime(2000, 1, 1, 9, 5, 3))}), "09:05:03");
  EXPECT_EQ(Text("date_date_string", {R(DateTime(9999, 12, 31, 23, 59, 59))}), "12/31/9999");
}

TEST_F(DateTest, NowIsTheLocalClock) {
  // Read twice around the built-ins, so that a midnight between them is noticed.
  platform::LocalDateTime before = platform::LocalTimeNow();
  double now = Real("date_current_datetime", {});
  double today = Real("date_current_date", {});
  double time = Real("date_current_time", {});
  platform::LocalDateTime after = platform::LocalTimeNow();
  // The readings below are compared with each other as one day. Across midnight they could
  // disagree without anything being broken, so the test is skipped then.
  if (before.day != after.day) GTEST_SKIP() << "midnight passed during the test";
  EXPECT_EQ(today, EncodeDate(before.year, before.month, before.day));
  EXPECT_EQ(std::trunc(now), today);
  EXPECT_GE(time, 0);
  EXPECT_LT(time, 1);
  // now was read before time, so its time of day may not be later; one second (1/86400 of a day)
  // is allowed as slack.
  EXPECT_LE(now - today, time + 1.0 / 86400);  // read in this order
  EXPECT_EQ(Real("date_is_today", {R(now)}), 1);
  EXPECT_EQ(Real("date_is_today", {R(today)}), 1);
  EXPECT_EQ(Real("date_is_today", {R(today + 0.999)}), 1);
  // Today covers the whole day from its midnight up to the next one. Adding 1 is already tomorrow,
  // and 0.001 of a day, about 86 seconds, before midnight is still yesterday.
  EXPECT_EQ(Real("date_is_today", {R(today + 1)}), 0);
  EXPECT_EQ(Real("date_is_today", {R(today - 0.001)}), 0);
  EXPECT_EQ(Real("date_get_year", {R(now)}), before.year);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// Variables by name, called with an instance as self.
class VariablesByNameTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    InitializeVariableBuiltInUnit();
    InitGlobalVariables();
    // The setting is shared by the whole process, so the old value is kept for TearDown. It is off
    // here because most tests need an unset variable to be told from one that holds 0.
    saved_unset_ = ScriptSettings().UnsetVariablesAsZero;
    ScriptSettings().UnsetVariablesAsZero = false;
  }
  void TearDown() override {
    ScriptSettings().UnsetVariablesAsZero = saved_unset_;
    // Globals set by a test, such as byname_g, must not be found by the next one, so the list is
    // set up again here as well as in SetUp.
    InitGlobalVariables();
    BuiltinTest::TearDown();
  }
  // Calls name for self; the value, and the message reported (empty for none).
  static CallOutcome CallFor(CInstance* self, const std::string& name, std::initializer_list<RValue> arguments) {
    CallOutcome outcome;
    int32_t id = -1;
    // An unknown name is recorded as a failure and returns an empty outcome, because id is still
    // -1 and must not index the table.
    if (!FindFunctionId(name, id)) {
      ADD_FAILURE() << "not registered: " << name;
      return outcome;
    }
    EXPECT_EQ(GetFunctionArgCount(id), static_cast<int32_t>(arguments.size())) << name;
    // Handlers receive a pointer to an array of the full slot count; the slots past argc hold
    // default values.
    std::array<RValue, BUILTIN_ARG_SLOTS> args{};
    int32_t argc = 0;
    for (const RValue& a : arguments) args[static_cast<size_t>(argc++)] = a;
    // The error channel keeps its last report, so it is cleared first; otherwise an earlier call's
    // message would be taken for this one's.
    ErrorChannel.ErrorOccurred = false;
    ErrorChannel.ErrorLast.clear();
    BuiltinFunctions()[static_cast<size_t>(id)].handler(self, nullptr, argc, args.data(), outcome.value);
    // The report has a heading, then a blank line, then the message. The text after the last blank
    // line is kept; the 4 skips the two CR LF pairs that form it.
    if (ErrorChannel.ErrorOccurred)
      outcome.error = ErrorChannel.ErrorLast.substr(ErrorChannel.ErrorLast.rfind("\r\n\r\n") + 4);
    return outcome;
  }
  // For calls that must succeed: a reported message fails the test, which is why setters go
  // through it too with the result ignored.
  double RealFor(const std::string& name, std::initializer_list<RValue> arguments) {
    const CallOutcome out = CallFor(&self_, name, arguments);
    EXPECT_EQ(out.error, "") << name;
    return out.value.real;
  }

  // The tests rely on the id 100001 and on x starting at 10.
  CInstance self_{100001, 10, 20, 0};
  bool saved_unset_ = false;
};

TEST_F(VariablesByNameTest, RegisteredInOrderWithTheirCounts) {
  const char* names[] = {"variable_global_exists", "variable_global_get", "variable_global_array_get",
                         "variable_global_array2_get", "variable_global_set", "variable_global_array_set",
                         "variable_global_array2_set", "variable_local_exists", "variable_local_get",
                         "variable_local_array_get", "variable_local_array2_get", "variable_local_set",
                         "variable_local_array_set", "variable_local_array2_set"};
  const int32_t counts[] = {1, 1, 2, 3, 2, 3, 4, 1, 1, 2, 3, 2, 3, 4};
  int32_t first = -1;
  ASSERT_TRUE(FindFunctionId(names[0], first));
  // The ids must follow one another from the first name on; where the group starts is not fixed
  // here.
  for (size_t i = 0; i < std::size(names); ++i) {
    int32_t id = -1;
    ASSERT_TRUE(FindFunctionId(names[i], id));
    EXPECT_EQ(id, first + static_cast<int32_t>(i)) << names[i];
    EXPECT_EQ(GetFunctionArgCount(id), counts[i]) << names[i];
  }
}

TEST_F(VariablesByNameTest, GlobalValuesAndArrays) {
  EXPECT_EQ(RealFor("variable_global_exists", {S("byname_g")}), 0);
  // Reading a global that was never set gives 0 without a report.
  EXPECT_EQ(RealFor("variable_global_get", {S("byname_g")}), 0);
  RealFor("variable_global_set", {S("byname_g"), R(5)});
  EXPECT_EQ(RealFor("variable_global_exists", {S("byname_g")}), 1);
  EXPECT_EQ(RealFor("variable_global_get", {S("byname_g")}), 5);
  // A plain variable is element 0 of its array, so both forms read the same 5.
  EXPECT_EQ(RealFor("variable_global_array_get", {S("byname_g"), R(0)}), 5);
  // The code of the game sees the same variable.
  RValue v;
  // Reads through the id and not through the built-ins, to show that the value is stored under the
  // variable's ordinary id.
  ASSERT_TRUE(GetGlobalVariable(FindVariableId("byname_g"), 0, v));
  EXPECT_EQ(v.real, 5);

  RealFor("variable_global_array2_set", {S("byname_g"), R(1), R(2), S("two")});
  // 32002 is 1 * 32000 + 2, which might look like a way to reach element [1, 2] with one index.
  // The limit refuses it.
  EXPECT_EQ(CallFor(&self_, "variable_global_array_get", {S("byname_g"), R(32002)}).error,
            "Array index >= 32000");
  EXPECT_EQ(CallFor(&self_, "variable_global_array_get", {S("byname_g"), R(31999.6)}).error,
            "Array index >= 32000");  // rounded first
  EXPECT_EQ(CallFor(&self_, "variable_global_array2_get", {S("byname_g"), R(1), R(2)}).value.str, "two");
  // 31999 is the highest index allowed, and a single index means row 0, so [0, 31999] reads the
  // same element.
  RealFor("variable_global_array_set", {S("byname_g"), R(32000 - 1), R(7)});
  EXPECT_EQ(RealFor("variable_global_array2_get", {S("byname_g"), R(0), R(31999)}), 7);
  // Reads that find nothing answer 0 without a report; a negative read index is one.
  EXPECT_EQ(RealFor("variable_global_array_get", {S("byname_g"), R(-1)}), 0);
  EXPECT_EQ(RealFor("variable_global_array2_get", {S("byname_g"), R(5), R(5)}), 0);

  struct Case {
    const char* name;
    std::initializer_list<RValue> args;
    const char* message;
  } refused[] = {
      {"variable_global_array_set", {S("byname_g"), R(40000), R(1)}, "Array index >= 32000"},
      {"variable_global_array_set", {S("byname_g"), R(-1), R(1)}, "Negative array index"},
      {"variable_global_array2_set", {S("byname_g"), R(0), R(32000), R(1)}, "Array index >= 32000"},
      {"variable_global_array2_set", {S("byname_g"), R(32000), R(-1), R(1)}, "Array index >= 32000"},
      {"variable_global_array2_set", {S("byname_g"), R(-1), R(0), R(1)}, "Negative array index"},
      {"variable_global_array2_set", {S("byname_g"), R(3), R(-1), R(1)}, "Negative array index"},
      {"variable_global_array2_get", {S("byname_g"), R(32000), R(0)}, "Array index >= 32000"},
      {"variable_local_array_set", {S("byname_l"), R(-2), R(1)}, "Negative array index"},
      {"variable_local_array2_get", {S("byname_l"), R(0), R(32000)}, "Array index >= 32000"},
  };
  // The limit is checked before the sign: row 32000 with column -1 reports the limit. Each index
  // is checked on its own, so row 3 with column -1 is refused even though 3 * 32000 - 1 would be
  // positive.
  for (const Case& c : refused) {
    const CallOutcome out = CallFor(&self_, c.name, c.args);
    EXPECT_EQ(out.error, c.message) << c.name;
    // rfind with position 0 tests the start of the text: these reports must not be fatal ones.
    EXPECT_FALSE(ErrorChannel.ErrorLast.rfind("FATAL", 0) == 0) << c.name;
  }
  // Nothing refused was written.
  EXPECT_EQ(RealFor("variable_global_array2_get", {S("byname_g"), R(3), R(0)}), 0);
  EXPECT_EQ(RealFor("variable_global_get", {S("byname_g")}), 5);
  // A refused write must not create the variable either.
  EXPECT_EQ(RealFor("variable_local_exists", {S("byname_l")}), 0);
}

TEST_F(VariablesByNameTest, LocalVariablesAndBuiltIns) {
  RealFor("variable_local_set", {S("byname_l"), S("mine")});
  EXPECT_EQ(CallFor(&self_, "variable_local_get", {S("byname_l")}).value.str, "mine");
  // Locals and globals are separate lists; the same name in one is not seen in the other.
  EXPECT_EQ(RealFor("variable_global_exists", {S("byname_l")}), 0);
  RealFor("variable_local_array_set", {S("byname_l"), R(3), R(9)});
  EXPECT_EQ(RealFor("variable_local_array2_get", {S("byname_l"), R(0), R(3)}), 9);

  // A built-in instance variable's name reaches self's own field.
  EXPECT_EQ(RealFor("variable_local_exists", {S("x")}), 1);
  EXPECT_EQ(RealFor("variable_local_get", {S("x")}), 10);
  RealFor("variable_local_set", {S("x"), R(64)});
  // Reads the field itself, so a value stored only under the name would not pass.
  EXPECT_EQ(self_.x, 64);
  // In the global list it is only a key: self stays where it is.
  RealFor("variable_global_set", {S("x"), R(-3)});
  EXPECT_EQ(self_.x, 64);
  EXPECT_EQ(RealFor("variable_global_get", {S("x")}), -3);
  // A read-only one changes nothing and reports nothing.
  RealFor("variable_local_set", {S("id"), R(5)});
  EXPECT_EQ(self_.id, 100001);
  EXPECT_EQ(RealFor("variable_local_get", {S("id")}), 100001);

  // Without self nothing is read or written.
  const CallOutcome none = CallFor(nullptr, "variable_local_set", {S("byname_l"), R(1)});
  EXPECT_EQ(none.error, "");
  EXPECT_EQ(CallFor(nullptr, "variable_local_exists", {S("x")}).value.real, 0);
  EXPECT_EQ(CallFor(nullptr, "variable_local_get", {S("byname_l")}).value.real, 0);
  // Shows that the write without self did not land on this instance: element 0 still holds the
  // first text.
  EXPECT_EQ(CallFor(&self_, "variable_local_get", {S("byname_l")}).value.str, "mine");
}

TEST_F(VariablesByNameTest, UnsetVariablesCountAsZeroWhenTheGameSaysSo) {
  ScriptSettings().UnsetVariablesAsZero = true;
  // With the setting on, a name that was never set counts as existing, and reading it gives 0.
  // TearDown restores the setting.
  EXPECT_EQ(RealFor("variable_global_exists", {S("byname_never")}), 1);
  EXPECT_EQ(RealFor("variable_local_exists", {S("byname_never")}), 1);
  EXPECT_EQ(RealFor("variable_global_get", {S("byname_never")}), 0);
}

// ---- The program

class ProgramTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    ASSERT_TRUE(platform::SelectLocale("C"));
    // The messages window must be absent at the start, because the first test checks that no
    // window appears without the debugger.
    Debugger.DebugMessagesForm.reset();
  }
  void TearDown() override {
    Debugger.DebugForm.reset();
    Debugger.DebugMessagesForm.reset();
    BuiltinTest::TearDown();
  }
};

TEST_F(ProgramTest, DebugMessagesGoToTheMessagesWindowOnlyInDebugMode) {
  // Without the debugger window nothing is kept.
  Debugger.DebugForm.reset();
  EXPECT_EQ(Call("show_debug_message", {S("lost")}).error, "");
  EXPECT_EQ(Debugger.DebugMessagesForm, nullptr);

  // The presence of this form is what counts as debug mode; the messages window is then created by
  // the first message.
  Debugger.DebugForm = std::make_unique<TDebugForm>();
  for (const RValue& v : {R(3), R(2.5), S("A"), S("A"), R(-0.125), R(123456789012.5)})
    EXPECT_EQ(Call("show_debug_message", {v}).error, "");
  ASSERT_NE(Debugger.DebugMessagesForm, nullptr);
  // Each message is followed by an empty line, so six messages make twelve lines, and the repeated
  // A is kept twice. Whole numbers have no decimals, others have two (-0.125 becomes -0.13), and
  // the large one turns to exponent form.
  const std::vector<std::string> expected = {"3", "", "2.50", "", "A", "", "A", "", "-0.13", "", "1.23456789E11", ""};
  EXPECT_EQ(Debugger.DebugMessagesForm->Lines.size(), expected.size());
  // The loop stops at the shorter list, so a wrong count fails above without reading past the end.
  for (size_t i = 0; i < expected.size() && i < Debugger.DebugMessagesForm->Lines.size(); ++i)
    EXPECT_EQ(Debugger.DebugMessagesForm->Lines[i], expected[i]) << i;
}

TEST_F(ProgramTest, PriorityTable) {
  using platform::ProcessClass;
  struct Row {
    int32_t value;
    ProcessClass process_class;
    int thread;
  } rows[] = {{-3, ProcessClass::Idle, -15}, {-2, ProcessClass::Normal, -2}, {-1, ProcessClass::Normal, -1},
              {0, ProcessClass::Normal, 0},  {1, ProcessClass::Normal, 1},   {2, ProcessClass::High, 2},
              {3, ProcessClass::RealTime, 15}, {9, ProcessClass::Normal, 0}, {-4, ProcessClass::Normal, 0}};
  // Values outside -3 to 3, here 9 and -4, fall back to normal priority instead of being clamped
  // to the nearest end.
  for (const Row& row : rows) {
    const RProgramPriority p = ProgramPriorityOf(row.value);
    EXPECT_EQ(p.process_class, row.process_class) << row.value;
    EXPECT_EQ(p.thread_priority, row.thread) << row.value;
  }
  // The nice values that stand in for them: idle at the bottom, time critical at the top.
  EXPECT_EQ(platform::ProgramNiceValue(ProcessClass::Idle, -15), 19);
  // A lower nice value means a higher priority, so the signs turn round. One thread step is worth
  // two nice steps: -2 gives 4 and 1 gives -2. High starts 10 lower, so with 2 it gives -10 - 4 =
  // -14.
  EXPECT_EQ(platform::ProgramNiceValue(ProcessClass::Normal, 0), 0);
  EXPECT_EQ(platform::ProgramNiceValue(ProcessClass::Normal, -2), 4);
  EXPECT_EQ(platform::ProgramNiceValue(ProcessClass::Normal, 1), -2);
  EXPECT_EQ(platform::ProgramNiceValue(ProcessClass::High, 2), -14);
  EXPECT_EQ(platform::ProgramNiceValue(ProcessClass::RealTime, 15), -20);
}

TEST_F(ProgramTest, ApplicationTitleOnlyFromAString) {
  platform::App().SetTitle("before");
  // A number is not converted to text: the call leaves the title as it was.
  Call("set_application_title", {R(5)});
  EXPECT_EQ(platform::App().Title(), "before");
  Call("set_application_title", {S("after")});
  EXPECT_EQ(platform::App().Title(), "after");
}

TEST_F(ProgramTest, WindowHandleWithoutAGameWindowIsZero) {
  EXPECT_EQ(Real("window_handle", {}), 0);
}

TEST_F(ProgramTest, ClipboardTextGoesAndComesBack) {
  // The CR LF inside must come back unchanged.
  Call("clipboard_set_text", {S("from the game\r\nline 2")});
  EXPECT_EQ(Real("clipboard_has_text", {}), 1);
  EXPECT_EQ(Text("clipboard_get_text", {}), "from the game\r\nline 2");
  // Setting an empty text leaves the clipboard counting as without text.
  Call("clipboard_set_text", {S("")});
  EXPECT_EQ(Real("clipboard_has_text", {}), 0);
  EXPECT_EQ(Text("clipboard_get_text", {}), "");
}

class ExecuteTest : public VariablesByNameTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    // Binary mode keeps the line ends exactly as given, which the line-end test depends on. The
    // temporary stream closes at the end of the statement, so the file is complete before its path
    // is used.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Differs from CallFor in taking a vector, so that arguments can be built in a loop, in passing
  // the instance as other too, and in keeping the whole report. The count is not checked, as these
  // built-ins take any number; args must fit the slots.
  CallOutcome Execute(const char* builtin, std::vector<RValue> args) {
    CallOutcome outcome;
    int32_t id = -1;
    EXPECT_TRUE(FindFunctionId(builtin, id));
    std::array<RValue, BUILTIN_ARG_SLOTS> slots{};
    for (size_t i = 0; i < args.size(); ++i) slots[i] = args[i];
    ErrorChannel.ErrorOccurred = false;
    ErrorChannel.ErrorLast.clear();
    BuiltinFunctions()[static_cast<size_t>(id)].handler(&self_, &self_, static_cast<int32_t>(args.size()),
                                                       slots.data(), outcome.value);
    if (ErrorChannel.ErrorOccurred) outcome.error = ErrorChannel.ErrorLast;
    return outcome;
  }
  // Must stay declared before folder_, which is initialised from it; members are initialised in
  // the order of their declaration.
  qvtest::TempFolder temp_{"qv_test_exec"};
  const std::string folder_ = temp_.Path();
};

TEST_F(ExecuteTest, FilesOfEveryLineEndRunAsLinesEndedByCarriageReturns) {
  // LF, CR LF and a lone CR all end lines; a last line without its end still counts.
  const std::string path = Write("code.txt", "var a;\na = argument0;\r\na += 1;\rreturn a * argument1");
  // The arguments after the path become argument0 and argument1: a is 4, then 5, and 5 * 10 is 50.
  // A line end that was not recognised would break the code.
  const CallOutcome out = Execute("execute_file", {S(path), R(4), R(10)});
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.value.real, 50);
  // The line numbers of an error count those lines.
  const std::string bad = Write("bad.txt", "a = 1;\nb = = 2;\n");
  const CallOutcome failed = Execute("execute_file", {S(bad)});
  EXPECT_EQ(failed.error,
            "COMPILATION ERROR in file to be executed\rError in code at line 2:\r   b = = 2;\r      ^\rat position 5: "
            "Unexpected symbol in expression.");
  EXPECT_EQ(Execute("execute_file", {S(folder_ + "/missing.txt")}).error.substr(0, 8), "ERROR in");
  // Without even a path the call does nothing and reports nothing.
  EXPECT_EQ(Execute("execute_file", {}).error, "");
}

TEST_F(ExecuteTest, ArgumentsBeyondTheGivenAreZeroAndTheCallersComeBack) {
  // These stand for the arguments of a script that is already running when it calls
  // execute_string.
  ArgumentValues[0] = R(100);
  ArgumentValues[5] = S("kept");
  const CallOutcome out =
      Execute("execute_string", {S("return string(argument0) + string(argument1) + string(argument5)"), S("a"), R(2)});
  // argument0 is "a", argument1 is 2, and argument5 was not given, so it reads as 0 and not as the
  // caller's "kept": together "a20".
  EXPECT_EQ(out.value.str, "a20");
  EXPECT_EQ(ArgumentValues[0].real, 100);
  EXPECT_EQ(ArgumentValues[5].str, "kept");
  // Fifteen arguments reach argument0 .. argument14.
  std::vector<RValue> args = {S("return argument14")};
  // With the code itself this makes 16 arguments. argument14 is the fifteenth passed on, and it
  // holds 15.
  for (int i = 0; i < 15; ++i) args.push_back(R(i + 1));
  EXPECT_EQ(Execute("execute_string", args).value.real, 15);
  // The argument values are global, so they are set back to 0 for the tests that follow.
  ArgumentValues[0] = R(0);
  ArgumentValues[5] = R(0);
}

}  // namespace
}  // namespace qv::test
