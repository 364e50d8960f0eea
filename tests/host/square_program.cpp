/*
 * Draws a square that bounces over three display pages, for the runner's tests to record, show and
 * end. Both programs set the mode, the triple buffer and the retrace timer in that order, then
 * loop: draw on the hidden page, flip, move on. One leaves the loop when a key waits, gives back
 * the timer and the display and only then writes its report; the other never leaves it.
 */
#include "tests/host/square_program.h"

#include <stdint.h>
#include <stdio.h>

#include "display/display.h"
#include "draw/draw.h"
#include "vsync/vsync.h"

int square_main(void) {
  // One last position for each page, since each page still holds the square from its own turn. All
  // start at 0,0, so the first erasures clear an empty corner.
  int16_t old_x[3] = {0, 0, 0}, old_y[3] = {0, 0, 0};
  int16_t x = 20, y = 30, dx = 3, dy = 2;
  mx_set_mode(0, 320);
  mx_set_triple_buffer(200);
  mx_vsync_install(1);
  while (!hw_key_waiting()) {
    uint16_t k = display_state.visible_index;
    // The hidden page last showed the square three frames ago: erase it there, draw it anew.
    mx_fill_rect(old_x[k], old_y[k], static_cast<int16_t>(old_x[k] + kSquareSize),
                 static_cast<int16_t>(old_y[k] + kSquareSize), display_state.hidden_page, 0);
    mx_fill_rect(x, y, static_cast<int16_t>(x + kSquareSize), static_cast<int16_t>(y + kSquareSize),
                 display_state.hidden_page, kSquareColour);
    old_x[k] = x;
    old_y[k] = y;
    mx_page_flip(0, 0);
    x = static_cast<int16_t>(x + dx);
    y = static_cast<int16_t>(y + dy);
    // x runs 20, 23 and so on to 296 (320 - 24), turns, and comes back to 2 and then -1 before it
    // turns again, so the square is drawn one column off the page for a frame.
    if (x <= 0 || x >= 320 - kSquareSize) dx = static_cast<int16_t>(-dx);
    if (y <= 0 || y >= 200 - kSquareSize) dy = static_cast<int16_t>(-dy);
  }
  mx_vsync_remove();
  mx_set_text_mode();
  char report[64];
  int n = snprintf(report, sizeof report, "%8d vsyncs/s\n%8d clicks/vsync", retraces_per_second, ticks_per_retrace);
  hw_write_stdout(report, static_cast<uint16_t>(n));
  return 0;
}

int ignores_keys_main(void) {
  mx_set_mode(0, 320);
  mx_set_triple_buffer(200);
  mx_vsync_install(1);
  // The remainder takes x from 295 back to 0, so the square stays on the page and the number never
  // overflows.
  for (int16_t x = 0;; x = static_cast<int16_t>((x + 1) % (320 - kSquareSize))) {
    mx_fill_rect(0, 0, 320, 200, display_state.hidden_page, 0);
    mx_fill_rect(x, 0, static_cast<int16_t>(x + kSquareSize), kSquareSize, display_state.hidden_page, kSquareColour);
    mx_page_flip(0, 0);
  }
}
