// Local time and the user's locale formats: the wall clock in the local time zone, the
// decimal mark, and the short date and long time texts. Stands in for GetLocalTime and
// the regional settings of the user.
#pragma once

#include <string>

namespace platform {

struct LocalDateTime {
  int year = 0;    // 1 ..
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 59 (a leap second reads as 59)
  int millisecond = 0;
};

// The local date and time now, read from the system clock at each call.
LocalDateTime LocalTimeNow();

// Chooses the locale whose formats the functions below give: "" is the user's, as the
// environment says (LC_ALL, LC_NUMERIC, LC_TIME, LANG); any other name is a locale of
// the system ("C", "de_DE.UTF-8"). False, with the choice unchanged, when the system
// has no such locale. The user's locale is taken on first use when nothing was chosen.
bool SelectLocale(const std::string& name);

// The decimal mark of the chosen locale ('.' or ','; '.' when it has none of one byte).
char LocaleDecimalMark();

// A date in the chosen locale's short date format, always with a four-digit year
// ("12/30/1899" in the C locale). Years 1 to 9999, months 1 to 12, days 1 to 31.
std::string LocaleShortDate(int year, int month, int day);

// A time of day in the chosen locale's time format with seconds ("18:00:00" in C).
std::string LocaleLongTime(int hour, int minute, int second);

}  // namespace platform
