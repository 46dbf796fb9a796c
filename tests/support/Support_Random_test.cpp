/*
 * Pins the random generator to exact values. SetRandomSeed fixes the shared seed and each draw
 * advances it, so the order of the calls decides every expected number.
 */
#include "runner/support/Support_Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SupportRandom, DrawsFollowTheSeedFormula) {
  qv::SetRandomSeed(1);
  EXPECT_DOUBLE_EQ(qv::RandomReal(), (134775813.0 + 1.0) / 4294967296.0);
  EXPECT_EQ(qv::GetRandomSeed(), 134775814u);
  qv::SetRandomSeed(1);
  EXPECT_EQ(qv::RandomInteger(10), 0u);  // floor(134775814 * 10 / 2^32)
  // The seed wraps modulo 2^32 and the integer draw is the high half of seed * n.
  qv::SetRandomSeed(0xFFFFFFFFu);
  // Unsigned arithmetic wraps to 4160191484. Times 100000 that needs 64 bits, and its high half is
  // 96862. The second check shows that an integer draw advances the seed exactly once.
  const uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
  EXPECT_EQ(qv::RandomInteger(100000),
            static_cast<uint32_t>((static_cast<uint64_t>(next) * 100000u) >> 32));
  EXPECT_EQ(qv::GetRandomSeed(), next);
  EXPECT_EQ(qv::RandomInteger(0), 0u);
}

TEST(SupportRandom, SameSeedSameSequence) {
  qv::SetRandomSeed(424242);
  const double a = qv::RandomReal();
  const uint32_t b = qv::RandomInteger(1000);
  qv::SetRandomSeed(424242);
  EXPECT_EQ(qv::RandomReal(), a);
  EXPECT_EQ(qv::RandomInteger(1000), b);
  for (int i = 0; i < 1000; ++i) {
    const double r = qv::RandomReal();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ASSERT_LT(qv::RandomInteger(7), 7u);
  }
}

}  // namespace
