#include "platform/os/LocalTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace platform;

TEST(LocalTime, CLocaleFormats) {
  ASSERT_TRUE(SelectLocale("C"));
  EXPECT_EQ(LocaleDecimalMark(), '.');
  EXPECT_EQ(LocaleShortDate(1899, 12, 30), "12/30/1899");
  EXPECT_EQ(LocaleShortDate(2000, 1, 1), "01/01/2000");
  EXPECT_EQ(LocaleShortDate(9999, 12, 31), "12/31/9999");
  EXPECT_EQ(LocaleShortDate(1, 1, 1), "01/01/0001");
  EXPECT_EQ(LocaleLongTime(18, 0, 0), "18:00:00");
  EXPECT_EQ(LocaleLongTime(0, 5, 9), "00:05:09");
}

TEST(LocalTime, UnknownLocaleKeepsTheChoice) {
  ASSERT_TRUE(SelectLocale("C"));
  EXPECT_FALSE(SelectLocale("xx_NOWHERE.UTF-8"));
  EXPECT_EQ(LocaleShortDate(2000, 1, 1), "01/01/2000");
  EXPECT_TRUE(SelectLocale(""));  // the user's (or C when the environment names none)
  ASSERT_TRUE(SelectLocale("C"));
}

TEST(LocalTime, NowIsTheLocalClock) {
  // Compares the parts with the C library's view of the same moment; a minute boundary
  // between the two readings is allowed for.
  LocalDateTime now = LocalTimeNow();
  time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  EXPECT_EQ(now.year, local.tm_year + 1900);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LT(now.millisecond, 1000);
  int a = now.hour * 60 + now.minute, b = local.tm_hour * 60 + local.tm_min;
  EXPECT_TRUE(a == b || (a + 1) % 1440 == b) << a << " " << b;
}
