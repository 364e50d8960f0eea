// Each of the fourteen modes in turn, covered with one-pixel stripes: a pixel's red says whether
// its line is odd, its green whether its column is, its blue is half on everywhere (the picture,
// not the black around it). A keystroke steps to the next mode; after mode 13, or at Escape (the
// runner's key), the program ends.
#include "mx.h"

int main(void) {
  static const uint8_t colours[] = {0, 0, 32, 0, 63, 32, 63, 0, 32, 63, 63, 32};  // 1 + (y & 1) * 2 + (x & 1)
  uint8_t pattern[16];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pattern[4 * y + x] = static_cast<uint8_t>(1 + 2 * (y & 1) + (x & 1));
  for (int16_t mode = 0; mode < 14; ++mode) {
    mx_set_mode(mode, 0);
    mx_put_palette_raw(colours, 4, 1);
    mx_pattern_rect(0, 0, display_state.phys_width, static_cast<int16_t>(display_state.phys_height), 0, pattern);
    if (mx_read_key() >> 8 == MX_KEY_ESCAPE) break;
  }
  mx_set_text_mode();
  return 0;
}
