// Dates and times as the script language keeps them: OLE Automation date reals, days
// since 30 December 1899 (day 0) with the time of day as the fraction. Days before day
// 0 are negative and their time of day is the magnitude of the fraction, counted
// forward from midnight (-1.25 is 29 December 1899 at 06:00). Proleptic Gregorian
// calendar, years 1 to 9999.
#pragma once

#include <cstdint>

namespace qv {

constexpr double MSECS_PER_DAY = 86400000.0;
constexpr int32_t DATE_MIN_YEAR = 1;
constexpr int32_t DATE_MAX_YEAR = 9999;

struct RDateParts {
  int32_t year = 0, month = 0, day = 0;
};
struct RTimeParts {
  int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool IsLeapYear(int32_t year);
// 28 to 31; 0 for a month outside 1 to 12.
int32_t DaysInMonth(int32_t year, int32_t month);

// Year 1 to 9999, month 1 to 12, day 1 to the month's length.
bool IsValidDate(int64_t year, int64_t month, int64_t day);
// Hour below 24, minute and second below 60; also exactly 24:00:00.
bool IsValidTime(int64_t hour, int64_t minute, int64_t second);

// The day number of a valid date (its midnight).
double EncodeDate(int32_t year, int32_t month, int32_t day);
// The fraction of a day of a valid time; 24:00:00 is 1, a whole day.
double EncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond);
// A date plus a time of day, the time counted away from zero for negative days.
double ComposeDateTime(double date, double time);

// The date of a value, from its integer part (truncated toward 0); false with zero
// parts when that day lies outside the years 1 to 9999 (or the value is not a number).
bool DecodeDate(double value, RDateParts& parts);
// The time of a value, from the magnitude of its fraction rounded to the millisecond;
// a fraction that rounds to a whole day reads as 23:59:59.999 (the date is the integer
// part's, so the time cannot carry into it).
RTimeParts DecodeTime(double value);

// 1 (Sunday) to 7 (Saturday); 0 outside the years 1 to 9999.
int32_t DayOfWeek(double value);
// 1 for 1 January; 0 outside the years 1 to 9999.
int32_t DayOfYear(double value);
// The ISO 8601 week (weeks begin on Monday; week 1 holds the year's first Thursday).
int32_t WeekOfYear(double value);

// The value moved by whole months, the day cut to the new month's length and the time
// of day kept. A result beyond the years 1 to 9999 stops at 1 January 1 or 31 December
// 9999; a value outside those years is returned as it is.
double IncMonth(double value, int64_t months);

// Truncated toward zero, and the fraction with the value's sign.
double DateOf(double value);
double TimeOf(double value);

}  // namespace qv
