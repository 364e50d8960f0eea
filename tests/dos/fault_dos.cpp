// Installs the retrace timer and then divides by zero, as a faulty program might: the platform's
// divide-error handler must end the program with the timer's vector and rate given back.
#include <stdint.h>

#include "vsync/vsync.h"

int main(int, char**) {
  mx_vsync_install(1);
  volatile uint32_t zero = 0;
  uint32_t quotient = 1000u / zero;
  return static_cast<int>(quotient & 1);
}
