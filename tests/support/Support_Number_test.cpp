#include "runner/support/Support_Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;

TEST(SupportNumber, RoundsHalvesToEven) {
  struct Case { double in; int32_t out; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {0.49999, 0}, {0.50001, 1}, {3.7, 4}, {-3.7, -4}, {0.0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(SupportNumber, ClampsOutOfRangeAndNaN) {
  EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
  EXPECT_EQ(RoundToInt(INFINITY), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundToInt64(9.3e18), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(RoundToInt64(-9.3e18), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(RoundToInt64(4294967296.5), 4294967296LL);
  EXPECT_EQ(TruncToInt(-2.9), -2);
  EXPECT_EQ(FloorToInt(-2.1), -3);
}

TEST(SupportNumber, RealComparison) {
  EXPECT_TRUE(RealEqual(0.1 + 0.2, 0.3));
  EXPECT_TRUE(RealEqual(1.0, 1.0 + 0.9e-13));
  EXPECT_FALSE(RealEqual(1.0, 1.0 + 2e-13));
  EXPECT_TRUE(RealIsTrue(0.5));
  EXPECT_FALSE(RealIsTrue(0.4999));
}
