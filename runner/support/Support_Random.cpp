/*
 * Keeps one 32-bit state that both kinds of draw step before reading, so a draw of either kind
 * shifts what the other returns next.
 */
#include "runner/support/Support_Random.h"

#include "platform/clock/Clock.h"

namespace qv {

namespace {

uint32_t RandSeed = 0;

void Advance() { RandSeed = RandSeed * 134775813u + 1u; }

}  // namespace

uint32_t GetRandomSeed() { return RandSeed; }

void SetRandomSeed(uint32_t seed) { RandSeed = seed; }

void RandomizeSeed() { RandSeed = static_cast<uint32_t>(platform::MicroCounter()); }

double RandomReal() {
  Advance();
  return static_cast<double>(RandSeed) / 4294967296.0;
}

uint32_t RandomInteger(uint32_t n) {
  Advance();
  // Widened to 64 bits before multiplying: state 0x80000000 with n = 6 gives 3.
  return static_cast<uint32_t>((static_cast<uint64_t>(RandSeed) * n) >> 32);
}

}  // namespace qv
