/*
 * Turns reals into integers by first rounding to a whole value, then clamping it through
 * ClampToInt: -2.5 gives -2 by nearbyint or trunc and -3 by floor.
 */
#include "runner/support/Support_Number.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace qv {

namespace {

template <typename Int>
Int ClampToInt(double value) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  // The largest Int is not exactly representable for 64 bits; compare against 2^(bits-1).
  constexpr double hi = -lo;
  if (value <= lo) return std::numeric_limits<Int>::min();
  if (value >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

}  // namespace

int32_t RoundToIntSlow(double value) { return ClampToInt<int32_t>(std::nearbyint(value)); }
int64_t RoundToInt64Slow(double value) { return ClampToInt<int64_t>(std::nearbyint(value)); }
int32_t TruncToInt(double value) { return ClampToInt<int32_t>(std::trunc(value)); }
int32_t FloorToInt(double value) { return ClampToInt<int32_t>(std::floor(value)); }

bool RealEqual(double a, double b) { return std::fabs(a - b) < RealEpsilon; }

bool RealEqualWithin(double a, double b, double tolerance) {
  // The limit itself counts as equal, unlike in RealEqual, so a tolerance of 0 still accepts
  // identical finite values.
  return (a > b ? a - b : b - a) <= tolerance;
}

}  // namespace qv
