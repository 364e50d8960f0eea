// rand and srand over the sequence of platform/rand_sequence.h, which the virtual PC's and the
// page's programs draw from too.
#include <stdlib.h>

#include "platform/rand_sequence.h"

namespace {

uint64_t state = rand_sequence::kFirst;  // a constant: no start-up code

}  // namespace

_LIBC_BEGIN

int rand(void) {
  state = rand_sequence::next(state);
  return rand_sequence::value(state);
}

void srand(unsigned seed) { state = rand_sequence::seeded(seed); }

_LIBC_END
