/*
 * Checks three helpers: turning # into a carriage return, splitting comma text, and waiting for a
 * number of microseconds. The timer is started before its time is read.
 */
#include "runner/support/Support_Various.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ConvertHashNewlines, HashesAndEscapedHashes) {
  EXPECT_EQ(qv::ConvertHashNewlines("A#B\\#C"), "A\rB#C");
  EXPECT_EQ(qv::ConvertHashNewlines("#"), "\r");
  EXPECT_EQ(qv::ConvertHashNewlines("##"), "\r\r");
  EXPECT_EQ(qv::ConvertHashNewlines("\\#\\#"), "##");
  EXPECT_EQ(qv::ConvertHashNewlines("a\\b"), "a\\b");
  // The first backslash stays as it is, and the second one escapes the #.
  EXPECT_EQ(qv::ConvertHashNewlines("\\\\#"), "\\#");
  EXPECT_EQ(qv::ConvertHashNewlines(std::string("x\0#", 3)), std::string("x\0\r", 3));
  EXPECT_EQ(qv::ConvertHashNewlines(""), "");
}

TEST(SplitCommaText, CommasBlanksAndQuotedItems) {
  using Items = std::vector<std::string>;
  // A comma at the very end adds an empty item, but a comma followed by a blank does not. Blanks
  // also separate items unless quotes enclose them, and a doubled quote inside quotes gives one
  // quote.
  const struct {
    const char* text;
    Items items;
  } cases[] = {
      {"Arial,12,255,1,0,0,0", {"Arial", "12", "255", "1", "0", "0", "0"}},
      {"  Arial , 12,  1 ", {"Arial", "12", "1"}},
      {"\"Times New Roman\",14,0", {"Times New Roman", "14", "0"}},
      {"Times New Roman,14", {"Times", "New", "Roman", "14"}},
      {"\"a,b\",\"say \"\"hi\"\"\"", {"a,b", "say \"hi\""}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},
      {"\"open", {"open"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(qv::SplitCommaText(c.text), c.items) << c.text;
}

TEST(WaitMicroseconds, SleepsAllButTheLastMillisecond) {
  EXPECT_EQ(qv::WaitSleepMilliseconds(1999), 0);
  EXPECT_EQ(qv::WaitSleepMilliseconds(2000), 1);
  EXPECT_EQ(qv::WaitSleepMilliseconds(2999), 1);
  // Whole milliseconds less one, not below zero: 33333 gives 33 - 1 = 32. The remaining time is
  // left for a finer wait.
  EXPECT_EQ(qv::WaitSleepMilliseconds(33333), 32);
  EXPECT_EQ(qv::WaitSleepMilliseconds(0), 0);
  EXPECT_EQ(qv::WaitSleepMilliseconds(-5000), 0);
}

TEST(WaitMicroseconds, WaitsAtLeastTheTimeAsked) {
  qv::StartMicroTimer();
  const int64_t t0 = qv::GetMicroTime();
  EXPECT_GE(t0, 0);
  qv::WaitMicroseconds(3000);
  EXPECT_GE(qv::GetMicroTime() - t0, 3000);  // a lower bound only: never flaky
  const int64_t t1 = qv::GetMicroTime();
  qv::WaitMicroseconds(1500);
  EXPECT_GE(qv::GetMicroTime() - t1, 1500);
  qv::WaitMicroseconds(0);
  qv::WaitMicroseconds(-1);
}

}  // namespace
