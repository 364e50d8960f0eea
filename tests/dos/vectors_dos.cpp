// Prints the interrupt vectors a program of ours takes (00h divide error, 08h the timer, 09h the
// keyboard, 1Bh Ctrl-Break, 23h Ctrl-C, 24h critical error), so that a check can see them
// unchanged after the program has ended.
#include <stdio.h>

#include "platform/dos/dos.h"
#include "platform/hw.h"

int main(int, char**) {
  static const uint8_t vectors[] = {0x00, 0x08, 0x09, 0x1B, 0x23, 0x24};
  for (uint8_t n : vectors) {
    FarAddress a = dos_system_vector(n);
    char line[32];
    int len = snprintf(line, sizeof line, "%02X %04X:%04X\n", n, a.segment, a.offset);
    hw_write_stdout(line, static_cast<uint16_t>(len));
  }
  return 0;
}
