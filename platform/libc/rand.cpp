// rand and srand: a 64-bit linear congruential generator whose top 31 bits are the result (its
// low bits repeat too soon to be handed out). Built for the virtual PC and the page as well, so
// that a program draws the same numbers on every target.
#include <stdint.h>
#include <stdlib.h>

namespace {

// The multiplier and increment of Knuth's MMIX generator: full period 2^64.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;

constexpr uint64_t state_of(unsigned seed) { return static_cast<uint64_t>(seed) * kMultiplier + kIncrement; }

uint64_t state = state_of(1);  // a program that never calls srand starts as srand(1) would (a constant: no start-up code)

}  // namespace

_LIBC_BEGIN

int rand(void) {
  state = state * kMultiplier + kIncrement;
  return static_cast<int>(state >> 33);
}

void srand(unsigned seed) { state = state_of(seed); }

_LIBC_END
