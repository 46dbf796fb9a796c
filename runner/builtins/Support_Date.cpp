/*
 * Converts between date reals and calendar fields with integer arithmetic and no shared state.
 * Decoding first passes a value through DayNumber, which refuses what lies outside the calendar,
 * and then through CivilFromDays; encoding uses its inverse, DaysFromCivil. The encoders check
 * nothing, so fields from outside go through IsValidDate and IsValidTime first. A date and a time
 * are joined by ComposeDateTime rather than by plain addition, which would be wrong for negative
 * days.
 */
#include "runner/builtins/Support_Date.h"

#include <cmath>

#include "runner/support/Support_Number.h"

namespace qv {

namespace {

// Day numbers of 1 January 1 and 31 December 9999.
constexpr int64_t FIRST_DAY = -693593;
constexpr int64_t LAST_DAY = 2958465;
// 30 December 1899 counted from 1 March of year 0 of the proleptic calendar.
constexpr int64_t DAY_ZERO_FROM_ERA = 693899;

// Rounds toward minus infinity where the language's division rounds toward zero, so the remainder
// taken from it is never negative for a positive b: -1 by 12 gives -1, remainder 11.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 30 December 1899 of any proleptic Gregorian date (months 1 to 12).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Years are counted from 1 March, which puts a leap day last, where it shifts no later month.
  year -= month <= 2;
  int64_t era = FloorDiv(year, 400);
  int64_t year_of_era = year - era * 400;
  // With March as month 0, (153 * m + 2) / 5 gives the days before month m. 30 December 1899 has m
  // = 9: 275 + 29 = 304.
  int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - DAY_ZERO_FROM_ERA;
}

RDateParts CivilFromDays(int64_t days) {
  days += DAY_ZERO_FROM_ERA;
  int64_t era = FloorDiv(days, 146097);
  int64_t day_of_era = days - era * 146097;
  // The corrections take out the leap days before dividing by 365. On an era's last day, 146096,
  // they give 145999 / 365 = 399; without them the result would be 400, a year too many.
  int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  int64_t shifted_month = (5 * day_of_year + 2) / 153;
  RDateParts parts;
  parts.day = static_cast<int32_t>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  parts.month = static_cast<int32_t>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  parts.year = static_cast<int32_t>(year_of_era + era * 400 + (parts.month <= 2));
  return parts;
}

// The day number of a value inside the calendar's years, or false.
bool DayNumber(double value, int64_t& day) {
  // Truncation goes toward 0, so the first day reaches down to just above FIRST_DAY - 1. The
  // negated test also refuses NaN, and it must precede the cast, which is undefined for values
  // that do not fit.
  if (!(value > static_cast<double>(FIRST_DAY - 1) && value < static_cast<double>(LAST_DAY + 1))) return false;
  day = static_cast<int64_t>(std::trunc(value));
  return true;
}

}  // namespace

bool IsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int32_t DaysInMonth(int32_t year, int32_t month) {
  static const int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

bool IsValidDate(int64_t year, int64_t month, int64_t day) {
  // The year is bounded in 64 bits before it is narrowed for DaysInMonth, so a huge year cannot
  // wrap into a valid one.
  if (year < DATE_MIN_YEAR || year > DATE_MAX_YEAR || month < 1 || month > 12) return false;
  return day >= 1 && day <= DaysInMonth(static_cast<int32_t>(year), static_cast<int32_t>(month));
}

bool IsValidTime(int64_t hour, int64_t minute, int64_t second) {
  if (hour == 24 && minute == 0 && second == 0) return true;
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

double EncodeDate(int32_t year, int32_t month, int32_t day) {
  return static_cast<double>(DaysFromCivil(year, month, day));
}

double EncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
  long double msecs = static_cast<long double>(hour) * 3600000 + minute * 60000 + second * 1000 + millisecond;
  return static_cast<double>(msecs / static_cast<long double>(MSECS_PER_DAY));
}

double ComposeDateTime(double date, double time) {
  long double d = date, t = time;
  // The carry comes before the sign is chosen: day -1 with time 1 becomes day 0, not -2.
  if (t >= 1) {  // 24:00:00 is the next day's midnight
    d += 1;
    t -= 1;
  }
  return static_cast<double>(d >= 0 ? d + t : d - t);
}

bool DecodeDate(double value, RDateParts& parts) {
  int64_t day = 0;
  if (!DayNumber(value, day)) {
    parts = RDateParts{};
    return false;
  }
  parts = CivilFromDays(day);
  return true;
}

RTimeParts DecodeTime(double value) {
  long double fraction = std::fabs(static_cast<long double>(value) - std::trunc(static_cast<long double>(value)));
  int64_t msecs = RoundToInt64(static_cast<double>(fraction * static_cast<long double>(MSECS_PER_DAY)));
  if (msecs < 0) msecs = 0;
  // A fraction of 0.999999999 comes to 86399999.91 milliseconds and rounds to a full day, which
  // would read as hour 24.
  if (msecs >= static_cast<int64_t>(MSECS_PER_DAY)) msecs = static_cast<int64_t>(MSECS_PER_DAY) - 1;
  RTimeParts parts;
  parts.hour = static_cast<int32_t>(msecs / 3600000);
  parts.minute = static_cast<int32_t>(msecs / 60000 % 60);
  parts.second = static_cast<int32_t>(msecs / 1000 % 60);
  parts.millisecond = static_cast<int32_t>(msecs % 1000);
  return parts;
}

// The remainder of a negative day runs down to -6, and adding 13 keeps the sum positive: day 0
// gives 7, day -1 gives 6 (Friday).
int32_t DayOfWeek(double value) {
  int64_t day = 0;
  if (!DayNumber(value, day)) return 0;
  // Day 0 was a Saturday.
  return static_cast<int32_t>(((day % 7) + 13) % 7 + 1);
}

int32_t DayOfYear(double value) {
  int64_t day = 0;
  if (!DayNumber(value, day)) return 0;
  RDateParts parts = CivilFromDays(day);
  return static_cast<int32_t>(day - DaysFromCivil(parts.year, 1, 1) + 1);
}

int32_t WeekOfYear(double value) {
  int64_t day = 0;
  if (!DayNumber(value, day)) return 0;
  int64_t monday_based = (DayOfWeek(value) + 5) % 7;  // 0 Monday .. 6 Sunday
  // The week's Thursday decides which year the week belongs to: Tuesday 31 December 2024 moves to
  // 2 January 2025 and is in week 1.
  int64_t thursday = day - monday_based + 3;
  int64_t year = CivilFromDays(thursday).year;
  return static_cast<int32_t>((thursday - DaysFromCivil(year, 1, 1)) / 7 + 1);
}

double IncMonth(double value, int64_t months) {
  RDateParts parts;
  if (!DecodeDate(value, parts)) return value;
  // Months are counted from January of year 0. January 2024 less one month is 24287, which splits
  // into year 2023 and month 12.
  int64_t total = static_cast<int64_t>(parts.year) * 12 + (parts.month - 1) + months;
  int64_t year = FloorDiv(total, 12);
  int32_t month = static_cast<int32_t>(total - year * 12 + 1);
  int32_t day = parts.day;
  // Limiting the year here also makes the later casts to 32 bits exact.
  if (year < DATE_MIN_YEAR) {
    year = DATE_MIN_YEAR;
    month = 1;
    day = 1;
  } else if (year > DATE_MAX_YEAR) {
    year = DATE_MAX_YEAR;
    month = 12;
    day = 31;
  }
  int32_t length = DaysInMonth(static_cast<int32_t>(year), month);
  if (day > length) day = length;
  double date = EncodeDate(static_cast<int32_t>(year), month, day);
  // TimeOf is negative before day 0, while ComposeDateTime takes a magnitude: -1.25 plus one month
  // is 30.25, still 06:00.
  return ComposeDateTime(date, std::fabs(TimeOf(value)));
}

double DateOf(double value) { return std::trunc(value); }

double TimeOf(double value) { return static_cast<double>(static_cast<long double>(value) - std::trunc(static_cast<long double>(value))); }

}  // namespace qv
