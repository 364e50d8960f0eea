// Measures the display timing of a mode as a program sees it, from the moment the mode is set:
// for eight consecutive frames the timer ticks from one retrace start to the next, how long the
// retrace lasts, and how many times the display-enable bit turns to blanking in the frame (once
// per scan line). An emulator that applies new timing registers late shows it in the first frames.
//   PROBE MODE    a library mode, 0 to 13, or 12h or 13h for that BIOS mode
#include <stdio.h>

#include "display/display.h"
#include "platform/hw.h"

namespace {

uint16_t latch_timer(void) {
  hw_out8(0x43, 0x00);
  uint8_t lo = hw_in8(0x40);
  uint8_t hi = hw_in8(0x40);
  return static_cast<uint16_t>(lo | hi << 8);
}

void print(const char* text, int n) { hw_write_stdout(text, static_cast<uint16_t>(n)); }

// "0" to "13", or "12h" / "13h"; -1 for anything else.
int parse_mode(const char* s, bool* bios) {
  int v = 0, digits = 0;
  for (; *s >= '0' && *s <= '9' && digits < 3; ++s, ++digits) v = v * 10 + (*s - '0');
  *bios = s[0] == 'h' || s[0] == 'H';
  if (*bios) ++s;
  if (digits == 0 || *s != 0) return -1;
  if (*bios) return v == 12 ? 0x12 : v == 13 ? 0x13 : -1;
  return v < kModeCount ? v : -1;
}

constexpr int kFrames = 8;

}  // namespace

int main(int argc, char** argv) {
  bool bios = false;
  int mode = argc == 2 ? parse_mode(argv[1], &bios) : -1;
  if (mode < 0) {
    static const char usage[] = "usage: PROBE MODE   (0 to 13, or 12h or 13h for the BIOS mode)\n";
    print(usage, sizeof usage - 1);
    return 2;
  }
  if (bios) {
    hw_bios_set_mode(static_cast<uint8_t>(mode));
  } else {
    mx_set_mode(static_cast<int16_t>(mode), 0);
  }
  hw_out8(0x43, 0x34);  // channel 0 counting down from 65,536, as the retrace measurement has it
  hw_out8(0x40, 0);
  hw_out8(0x40, 0);
  uint16_t period[kFrames], retrace[kFrames], lines[kFrames];
  hw_disable_interrupts();  // nothing between the polls: a frame is far shorter than a timer period
  while (hw_in8(0x3DA) & 0x08) {
  }
  while (!(hw_in8(0x3DA) & 0x08)) {
  }
  uint16_t start = latch_timer();
  for (int k = 0; k < kFrames; ++k) {
    while (hw_in8(0x3DA) & 0x08) {
    }
    uint16_t retrace_end = latch_timer();
    uint16_t n = 0;
    uint8_t last = hw_in8(0x3DA);
    for (;;) {
      uint8_t v = hw_in8(0x3DA);
      if ((v & 0x08) && !(last & 0x08)) break;  // the next retrace starts
      if ((v & 0x01) && !(last & 0x01)) ++n;
      last = v;
    }
    uint16_t next = latch_timer();
    period[k] = static_cast<uint16_t>(start - next);
    retrace[k] = static_cast<uint16_t>(start - retrace_end);
    lines[k] = n;
    start = next;
  }
  hw_enable_interrupts();
  hw_bios_set_mode(0x03);
  for (int k = 0; k < kFrames; ++k) {
    char line[96];
    int n = snprintf(line, sizeof line, "frame %d: %u ticks, retrace %u ticks, %u blanking starts\n", k, period[k], retrace[k],
                     lines[k]);
    print(line, n);
  }
  return 0;
}
