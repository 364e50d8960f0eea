// The numbers of rand: a 64-bit linear congruential generator whose top 31 bits are handed out
// (its low bits repeat too soon). The DOS C library's rand (platform/libc/rand.cpp) and the
// virtual PC's, which a program's link takes instead of the host's (platform/sim/drive_wrap.cpp),
// are both this one, so that a program draws the same numbers on every target.
#pragma once

#include <stdint.h>

namespace rand_sequence {

// The multiplier and increment of Knuth's MMIX generator: full period 2^64.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;

constexpr uint64_t seeded(unsigned seed) { return static_cast<uint64_t>(seed) * kMultiplier + kIncrement; }
constexpr uint64_t next(uint64_t state) { return state * kMultiplier + kIncrement; }
constexpr int value(uint64_t state) { return static_cast<int>(state >> 33); }  // 0 to 2^31 - 1

// A program that never calls srand starts as srand(1) would.
constexpr uint64_t kFirst = seeded(1);

}  // namespace rand_sequence
