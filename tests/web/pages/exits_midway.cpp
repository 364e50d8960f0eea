// Polls Input Status #1 for 300 virtual milliseconds, as a program waiting on the beam would
// (no hw_pause), then leaves through exit() with status 3 from inside that wait.
#include <cstdio>
#include <cstdlib>

#include "platform/hw.h"

int main(int argc, char** argv) {
  std::printf("%s: leaving through exit\n", argc > 0 ? argv[0] : "?");
  for (long i = 0; i < 300000; ++i) hw_in8(0x3DA);  // 1 us a read
  std::exit(3);
}
