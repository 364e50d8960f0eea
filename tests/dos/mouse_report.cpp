// The mouse as a program sees it, for the mouse's checks: in mode 0 with the library's cursor
// drawn on the one page, each press and release with where it happened, until a key; then, in
// text mode, those lines, where the mouse ended and how many motions came. The same source is
// MOUSE.COM in DOSBox (moved and clicked with xdotool), the runner's program on the virtual PC
// (a --mouse script, or the window's mouse under Xvfb) and a page (Chromium's pointer).
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "mx.h"

namespace {

// An 8 x 8 arrow, its point at the top left: colour 15 inside, 0 (transparent) around.
uint8_t arrow[2 + 4 * 2 * 8];
uint8_t under[3 * (2 + 4 * 3 * 8)];

void make_arrow(void) {
  arrow[0] = 2;
  arrow[1] = 8;
  for (int k = 0; k < 4; ++k)
    for (int r = 0; r < 8; ++r)
      for (int j = 0; j < 2; ++j) {
        const int x = 4 * j + k;
        arrow[2 + k * 16 + r * 2 + j] = (x <= r && x + r < 11) ? 15 : 0;
      }
}

char report[2048];
size_t used;

void line(const char* text) {
  const size_t n = strlen(text);
  if (used + n + 1 >= sizeof report) return;
  memcpy(report + used, text, n);
  used += n;
  report[used++] = '\n';
}

const char* button_name(uint8_t b) { return b == MX_MOUSE_LEFT ? "left" : b == MX_MOUSE_RIGHT ? "right" : "middle"; }

}  // namespace

int main(void) {
  mx_set_mode(0, 320);
  mx_fill_rect(0, 0, 320, 200, 0, 1);
  if (!mx_mouse_install()) {
    mx_set_text_mode();
    printf("no mouse\n");
    return 1;
  }
  make_arrow();
  mx_mouse_cursor(reinterpret_cast<const PlanarBitmap*>(arrow), 0, 0, under, sizeof under);
  mx_mouse_show(1);
  char text[64];
  snprintf(text, sizeof text, "mouse: %u buttons, at %d,%d", mouse_state.buttons_count, mouse_state.x, mouse_state.y);
  line(text);
  while (!hw_key_waiting()) {
    MouseEvent e;
    while (mx_mouse_event(&e)) {
      snprintf(text, sizeof text, "%s %s at %d,%d", e.what == MX_MOUSE_PRESSED ? "pressed" : "released", button_name(e.button),
               e.x, e.y);
      line(text);
    }
    mx_wait_retrace();
    mx_mouse_draw();
  }
  mx_read_key();
  snprintf(text, sizeof text, "ended at %d,%d after %u motions", mouse_state.x, mouse_state.y, mouse_state.moves);
  line(text);
  mx_mouse_remove();
  mx_set_text_mode();
  hw_write_stdout(report, static_cast<uint16_t>(used));
  return 0;
}
