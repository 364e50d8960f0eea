// rand and srand of a program on the virtual PC: the program's link wraps them (-Wl,--wrap=...,
// carried by the mxdrive target), so that it draws the numbers the DOS C library gives
// (platform/rand_sequence.h), not the host's: the same program, seeded the same way, deals the
// same cards on every target.
#include <cstdint>

#include "platform/rand_sequence.h"

namespace {

uint64_t state = rand_sequence::kFirst;

}  // namespace

extern "C" {
int __wrap_rand(void) {
  state = rand_sequence::next(state);
  return rand_sequence::value(state);
}
void __wrap_srand(unsigned seed) { state = rand_sequence::seeded(seed); }
}
