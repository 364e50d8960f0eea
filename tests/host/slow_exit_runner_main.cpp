// The bouncing square in a process that takes its time to end once the program has returned and
// the runner has reported, as a loaded machine may hold one back on its way out: for the signals
// that come in that moment.
#include <stdlib.h>
#include <time.h>

#include "tests/host/square_program.h"

namespace {

void linger(void) {
  struct timespec left = {2, 0};
  while (nanosleep(&left, &left) != 0) {
  }  // a signal the runner takes cuts the sleep short: the rest is slept still
}

}  // namespace

int main(void) {
  atexit(linger);
  return square_main();
}
