// The runner's rules for turning reals into integers and for comparing reals.
// Every place that rounds or compares script reals goes through these helpers.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

// The general cases of the two routines below (fractions, values out of range, NaN).
int32_t RoundToIntSlow(double value);
int64_t RoundToInt64Slow(double value);

// Nearest integer, halves to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2). Values outside the
// int32 range clamp to its ends and NaN gives 0, so no conversion is undefined.
// Inline for the common case of a result in range (indexes, counters, ids), which the
// interpreter rounds on every array access: the processor's conversion rounds as the
// slow path's nearbyint does, under the same rounding mode, and answers the one
// "indefinite" integer (the lowest) for a value out of range or NaN, which the slow path
// then takes, as it takes the lowest value itself.
inline int32_t RoundToInt(double value) {
#if defined(__SSE2__)
  const int32_t rounded = _mm_cvtsd_si32(_mm_set_sd(value));
  if (rounded != INT32_MIN) [[likely]] return rounded;
#else
  if (value > -2147483648.0 && value < 2147483647.0) {
    const auto whole = static_cast<int32_t>(value);
    if (static_cast<double>(whole) == value) return whole;
  }
#endif
  return RoundToIntSlow(value);
}

// RoundToInt's answer where it is quick (the processor's conversion of a value in the
// int32 range); the lowest integer for every other value (out of range, NaN) and for the
// lowest itself. For a caller that takes only integers from 0 up (ids, positions) and
// leaves the rest to a general path that rounds with RoundToInt: no call on this path.
inline int32_t RoundToIntQuick(double value) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(value));
#else
  if (value > -2147483648.0 && value < 2147483647.0) {
    const auto whole = static_cast<int32_t>(value);
    if (static_cast<double>(whole) == value) return whole;
  }
  return INT32_MIN;
#endif
}

// The same rule into 64 bits; the bit operators of the script language work on these.
inline int64_t RoundToInt64(double value) {
#if defined(__SSE2__) && defined(__x86_64__)
  const int64_t rounded = _mm_cvtsd_si64(_mm_set_sd(value));
  if (rounded != INT64_MIN) [[likely]] return rounded;
#else
  if (value > -9223372036854775808.0 && value < 9223372036854775808.0) {
    const auto whole = static_cast<int64_t>(value);
    if (static_cast<double>(whole) == value) return whole;
  }
#endif
  return RoundToInt64Slow(value);
}

// The bits of the whole 64-bit rounding (RoundToInt64), for a value a caller takes the
// low bits of (a byte, a 16-bit part): a value beyond the 32-bit range keeps its own
// low bits instead of those of the clamped end.
inline uint64_t RoundToBits(double value) { return static_cast<uint64_t>(RoundToInt64(value)); }

// The sum of two 32-bit integers as the processor adds them: past either end it wraps
// around (a counter of the game's that a game pushes past its range), with no undefined
// overflow.
constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Towards zero and towards minus infinity, with the same clamping as RoundToInt.
int32_t TruncToInt(double value);
int32_t FloorToInt(double value);

// Script-language equality of reals: differences below 1e-13 count as equal.
constexpr double RealEpsilon = 1e-13;
bool RealEqual(double a, double b);

// Equality with a tolerance of the caller's: the larger minus the smaller is at most
// the tolerance (the data structures compare with their own precision).
bool RealEqualWithin(double a, double b, double tolerance);

// Truth of a real in the script language: 0.5 or more.
inline bool RealIsTrue(double value) { return value >= 0.5; }

}  // namespace qv
