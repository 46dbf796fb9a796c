/*
 * Pins how doubles become integers and how they are compared. RoundToInt and RoundToInt64 round
 * halves to even, clamp at the ends of their range and turn NaN into 0. RoundToIntQuick is held
 * against RoundToInt, which makes the latter's results the reference.
 */
#include "runner/support/Support_Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;

TEST(SupportNumber, RoundsHalvesToEven) {
  // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. The text functions differ:
  // RealToFormattedString writes 2.5 without decimals as "3".
  struct Case { double in; int32_t out; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {0.49999, 0}, {0.50001, 1}, {3.7, 4}, {-3.7, -4}, {0.0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

// The ends of the range, where the inline conversion hands over to the general one.
TEST(SupportNumber, RoundsAtTheEndsOfTheRange) {
  constexpr int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // 2147483647.5 ties towards the even 2147483648, which does not fit, and is clamped to hi.
  // -2147483647.6 reaches lo by ordinary rounding.
  struct Case { double in; int32_t out; } cases[] = {
      {2147483647.0, hi}, {2147483647.4, hi}, {2147483647.5, hi}, {2147483648.0, hi},
      {-2147483648.0, lo}, {-2147483647.6, -2147483648}, {-2147483648.5, lo}, {-2147483649.0, lo},
      {-2147483646.5, -2147483646}, {123456.5, 123456}, {-0.0, 0}, {1e-300, 0}, {-INFINITY, lo},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
  constexpr int64_t lo64 = std::numeric_limits<int64_t>::min();
  struct Case64 { double in; int64_t out; } cases64[] = {
      {-9223372036854775808.0, lo64}, {9223372036854775808.0, std::numeric_limits<int64_t>::max()},
      {-4294967296.5, -4294967296LL}, {9007199254740993.0, 9007199254740992LL}, {2.5, 2}, {-3.5, -4},
      {std::nan(""), 0},
  };
  for (const auto& c : cases64) EXPECT_EQ(RoundToInt64(c.in), c.out) << c.in;
}

// The quick rounding answers RoundToInt's integer wherever it answers one, and the
// lowest integer for every value that RoundToInt takes the slow way.
TEST(SupportNumber, QuickRoundingAgreesOrAnswersTheLowest) {
  constexpr int32_t lo = std::numeric_limits<int32_t>::min();
  const double values[] = {0.0, -0.0, 0.4, 0.5, 1.5, 2.5, -0.5, -1.5, 3.7, -3.7, 123456.5, 2147483647.0,
                           2147483647.4, -2147483647.0, -2147483647.6, 1e-300};
  for (const double v : values) EXPECT_EQ(RoundToIntQuick(v), RoundToInt(v)) << v;
  // The lowest integer is ambiguous, so a caller who gets it must ask RoundToInt: for 1e300 that
  // gives the highest integer, for NaN 0, and for -2147483648.0 the lowest after all.
  const double slow[] = {2147483647.5, 2147483648.0, -2147483648.0, -2147483648.5, 1e300, -1e300, INFINITY,
                         -INFINITY, std::nan("")};
  for (const double v : slow) EXPECT_EQ(RoundToIntQuick(v), lo) << v;
}

TEST(SupportNumber, ClampsOutOfRangeAndNaN) {
  EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
  EXPECT_EQ(RoundToInt(INFINITY), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundToInt64(9.3e18), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(RoundToInt64(-9.3e18), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(RoundToInt64(4294967296.5), 4294967296LL);
  // Truncation goes towards zero and floor goes down, which only differs for negative fractions.
  EXPECT_EQ(TruncToInt(-2.9), -2);
  EXPECT_EQ(FloorToInt(-2.1), -3);
}

TEST(SupportNumber, RealComparison) {
  EXPECT_TRUE(RealEqual(0.1 + 0.2, 0.3));
  // The tolerance near 1.0 lies between 0.9e-13 and 2e-13, far wider than the rounding error in
  // 0.1 + 0.2.
  EXPECT_TRUE(RealEqual(1.0, 1.0 + 0.9e-13));
  EXPECT_FALSE(RealEqual(1.0, 1.0 + 2e-13));
  // Truth starts at 0.5 itself, not at the first value above zero.
  EXPECT_TRUE(RealIsTrue(0.5));
  EXPECT_FALSE(RealIsTrue(0.4999));
}
