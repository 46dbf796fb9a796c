#include "platform/os/LocalTime.h"

#include <langinfo.h>
#include <locale.h>

#include <ctime>

namespace platform {

namespace {

// The chosen locale; the user's is made on first use.
class ChosenLocale {
 public:
  ~ChosenLocale() {
    if (locale_ != nullptr) freelocale(locale_);
  }
  bool Select(const std::string& name) {
    locale_t made = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (made == nullptr && name.empty()) {
      // An environment that names a locale the system lacks: fall back to C, as the C
      // library itself does for a program that never chose one.
      made = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }
    if (made == nullptr) return false;
    if (locale_ != nullptr) freelocale(locale_);
    locale_ = made;
    return true;
  }
  locale_t Get() {
    if (locale_ == nullptr) Select("");
    return locale_;
  }

 private:
  locale_t locale_ = nullptr;
};

ChosenLocale& Chosen() {
  static ChosenLocale chosen;
  return chosen;
}

// Day of the week, 0 Sunday, of a proleptic Gregorian date.
int WeekdayOf(int year, int month, int day) {
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offsets[(month + 11) % 12] + day) % 7;
}

// The format with every year shown whole and with four digits at least ("%y", "%Y"
// and the "%D" shorthand), so that dates of other centuries read right.
std::string WithWholeYears(const std::string& format) {
  std::string result;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      result += format[i];
      continue;
    }
    char conversion = format[++i];
    if (conversion == 'y' || conversion == 'Y') {
      result += "%04Y";
    } else if (conversion == 'D') {
      result += "%m/%d/%04Y";
    } else {
      result += '%';
      result += conversion;
    }
  }
  return result;
}

std::string Format(const std::string& format, const tm& when) {
  if (format.empty()) return std::string();
  char buffer[256];
  size_t length = strftime_l(buffer, sizeof buffer, format.c_str(), &when, Chosen().Get());
  return std::string(buffer, length);
}

}  // namespace

LocalDateTime LocalTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  time_t seconds = now.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  LocalDateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  result.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  return result;
}

bool SelectLocale(const std::string& name) { return Chosen().Select(name); }

char LocaleDecimalMark() {
  const char* mark = nl_langinfo_l(RADIXCHAR, Chosen().Get());
  if (mark == nullptr || mark[0] == '\0' || mark[1] != '\0') return '.';
  return mark[0];
}

std::string LocaleShortDate(int year, int month, int day) {
  std::string format = WithWholeYears(nl_langinfo_l(D_FMT, Chosen().Get()));
  tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_wday = WeekdayOf(year, month, day);
  return Format(format, when);
}

std::string LocaleLongTime(int hour, int minute, int second) {
  std::string format = nl_langinfo_l(T_FMT, Chosen().Get());
  tm when{};
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  when.tm_mday = 1;
  return Format(format, when);
}

}  // namespace platform
