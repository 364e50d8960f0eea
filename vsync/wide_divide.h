// A 64-bit number divided by a 32-bit one with 32-bit divisions only: the DOS build links no
// run-time library, and so has no 64-bit division. Internal to vsync/.
#pragma once

#include <stdint.h>

// n / d, with n % d in *rest (when not null), for 0 < d < 2^28: four bits of n at a time, so
// that the running remainder, shifted, stays below 2^32.
inline uint64_t wide_divide(uint64_t n, uint32_t d, uint32_t* rest) {
  uint64_t q = 0;
  uint32_t r = 0;
  for (int shift = 60; shift >= 0; shift -= 4) {
    const uint32_t part = r << 4 | static_cast<uint32_t>(n >> shift & 0xF);
    q = q << 4 | part / d;
    r = part % d;
  }
  if (rest != nullptr) *rest = r;
  return q;
}

// a * m / d rounded down, for m, d < 2^28, without the 64-bit overflow of a * m.
inline uint64_t wide_scale(uint64_t a, uint32_t m, uint32_t d) {
  uint32_t rest;
  const uint64_t whole = wide_divide(a, d, &rest);
  return whole * m + wide_divide(static_cast<uint64_t>(rest) * m, d, nullptr);
}
