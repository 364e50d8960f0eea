// Prints the BIOS's timer tick count (0040:006Ch), which the system timer's handler advances
// 18.2 times a second: read before and after a program that takes over interrupt 08h, it shows
// whether that program kept the handler running at its rate.
#include <stdio.h>
#include <stdint.h>

#include "platform/hw.h"

int main(int, char**) {
  uint32_t ticks = hw_bios_timer_ticks();
  char line[16];
  int n = snprintf(line, sizeof line, "%lu\n", static_cast<unsigned long>(ticks));
  hw_write_stdout(line, static_cast<uint16_t>(n));
  return 0;
}
