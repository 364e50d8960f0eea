// Modes: each of the fourteen unchained 256-colour modes in turn, with a test pattern: a frame
// on the outermost pixels, a grid every 32 pixels, the diagonals, a circle (round only where
// the pixels are square), all 256 colours in a band, and in the middle the mode's number, its
// size, the refresh rate the retrace timer measures in it and how many screens fit in display
// memory. A key steps to the next mode, Escape ends.
#include <stdio.h>

#include "../end_keys.h"
#include "mx.h"

static void centred(int16_t y, uint16_t colour, const char* text) {
  int16_t length = 0;
  while (text[length]) ++length;
  mx_bg_printf((uint16_t)((display_state.phys_width - 8 * length) / 2), (uint16_t)y, 0, colour, 0, "%s", text);
}

static void draw_pattern(void) {
  const int16_t w = display_state.phys_width, h = (int16_t)display_state.phys_height;
  for (int16_t x = 0; x < w; x += 32) mx_vertical_line(x, 0, h - 1, 0, 8);
  for (int16_t y = 0; y < h; y += 32) mx_horizontal_line(0, w - 1, y, 0, 8);
  mx_line(0, 0, w - 1, h - 1, 0, 4);
  mx_line(w - 1, 0, 0, h - 1, 0, 4);
  int16_t above_band = (int16_t)(h - 32), d = (int16_t)((w < above_band ? w : above_band) - 24);
  mx_circle((uint16_t)((w - d) / 2), (uint16_t)((above_band - d) / 2), (uint16_t)d, 14, 0);
  for (int16_t x = 8; x < w - 8; ++x) mx_vertical_line(x, h - 24, h - 9, 0, (uint16_t)((x - 8) * 256 / (w - 16)));
  mx_horizontal_line(0, w - 1, 0, 0, 15);
  mx_horizontal_line(0, w - 1, h - 1, 0, 15);
  mx_vertical_line(0, 0, h - 1, 0, 15);
  mx_vertical_line(w - 1, 0, h - 1, 0, 15);
}

// The figures, once the retrace timer has measured the mode.
static void print_figures(int mode) {
  const int16_t w = display_state.phys_width, h = (int16_t)display_state.phys_height;
  // Screens of this size that display memory holds: 64 KB in each of the four planes.
  long pages = 65536L / ((long)display_state.bytes_per_line * h);
  char line[48];
  int16_t y = (int16_t)(h / 2 - 20);
  snprintf(line, sizeof line, " mode %d ", mode);
  centred(y, 15, line);
  snprintf(line, sizeof line, " %d x %d ", w, h);
  centred((int16_t)(y + 10), 15, line);
  snprintf(line, sizeof line, " %d Hz ", retraces_per_second);
  centred((int16_t)(y + 20), 11, line);
  snprintf(line, sizeof line, " %ld page%s ", pages, pages == 1 ? "" : "s");
  centred((int16_t)(y + 30), 11, line);
}

int main(void) {
  int mode = 0;
  uint16_t key;
  do {
    mx_set_mode((int16_t)mode, 0);  // the logical line as wide as the screen
    mx_text_init();
    draw_pattern();
    // A monitor, and some adapters, take a frame or two to settle into a new vertical timing:
    // the timer measures the refresh of the mode in force once it has.
    for (int i = 0; i < 3; ++i) mx_wait_retrace();
    mx_vsync_install(1);
    print_figures(mode);
    key = mx_read_key();  // waits; Escape (or Ctrl-C, Ctrl-Break) ends
    mx_vsync_remove();    // the next mode may refresh at another rate
    mode = (mode + 1) % 14;
  } while (!is_end_key(key));
  mx_set_text_mode();
  return 0;
}
