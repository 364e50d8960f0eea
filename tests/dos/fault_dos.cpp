// Installs the retrace timer and the key table and then divides by zero, as a faulty program
// might: the platform's divide-error handler must end the program with the timer's and the
// keyboard's vectors and the timer's rate given back.
#include <stdint.h>

#include "keyboard/keyboard.h"
#include "vsync/vsync.h"

int main(int, char**) {
  mx_vsync_install(1);
  mx_key_install();
  volatile uint32_t zero = 0;
  uint32_t quotient = 1000u / zero;
  return static_cast<int>(quotient & 1);
}
