// Prints the video BIOS's 8 x 8 and 8 x 14 character sets (INT 10h AX=1130h) as hex, one glyph a
// line ("8x8 41: 30 78 ..."), so that another machine can be given the same glyphs.
#include <stdio.h>

#include "platform/hw.h"

namespace {

void print_set(const char* name, uint8_t selector, uint16_t rows) {
  const uint8_t* font = hw_bios_rom_font(selector);
  for (uint16_t ch = 0; ch < 256; ++ch) {
    char line[80];
    int n = snprintf(line, sizeof line, "%s %02X:", name, ch);
    for (uint16_t r = 0; r < rows; ++r) n += snprintf(line + n, sizeof line - n, " %02X", font[ch * rows + r]);
    line[n++] = '\n';
    hw_write_stdout(line, static_cast<uint16_t>(n));
  }
}

}  // namespace

int main(int, char**) {
  print_set("8x8", 0x03, 8);
  print_set("8x14", 0x02, 14);
  return 0;
}
