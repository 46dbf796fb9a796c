// The runner's one random generator. Every user of random numbers (the script
// built-ins, the action library, particles, effects, shuffles, temp names) draws from
// this one 32-bit seed, so a game's sequence is reproducible after setting the seed
// only when nothing else draws in between.
#pragma once

#include <cstdint>

namespace qv {

// The generator's state. Each draw first advances it: seed * 134775813 + 1 (mod 2^32).
uint32_t GetRandomSeed();
void SetRandomSeed(uint32_t seed);

// Reseeds from the clock: the low 32 bits of the high-resolution counter.
void RandomizeSeed();

// One step; seed / 2^32, in [0, 1).
double RandomReal();

// One step; the upper 32 bits of seed * n: 0 .. n - 1, and 0 for n = 0.
uint32_t RandomInteger(uint32_t n);

}  // namespace qv
