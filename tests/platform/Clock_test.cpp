/*
 * Checks that the microsecond counter does not run backwards and that a wait lasts at least its
 * time, with zero and negative waits returning normally.
 */
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, CounterIsMonotonicAndWaitsAtLeastTheTime) {
  int64_t a = platform::MicroCounter();
  platform::WaitMicroseconds(2000);
  int64_t b = platform::MicroCounter();
  EXPECT_GE(b - a, 2000);
  platform::WaitMicroseconds(0);
  platform::WaitMicroseconds(-5);
  EXPECT_GE(platform::MicroCounter(), b);
}
