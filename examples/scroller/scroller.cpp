// Scroller: a logical screen twice as wide and about twice as tall as the display, its tile map
// drawn once into display memory and panned smoothly: every retrace the retrace timer writes a
// new start address (whole 4-pixel columns) and PEL panning (the pixel within the column), so
// the view moves by SCROLL_STEP pixels a retrace without a tear. Below row STATUS_ROW a split
// screen shows a status line from the start of display memory that never moves. The view
// drifts on its own and bounces off the map's edges; the arrow keys steer it, Escape ends.
#include <stdio.h>

#include "../end_keys.h"
#include "mx.h"

enum {
  MAP_WIDTH = 640,   // pixels: the logical line
  MAP_HEIGHT = 384,  // lines of the map (the logical screen holds 393 below the status area)
  TILE = 16,         // tile edge in pixels
  STATUS_ROW = 184,  // first screen row of the split screen
  SCROLL_STEP = 1,   // pixels per retrace, on each axis
};

// The default 256-colour table holds 24 hues at full saturation three times: bright from colour
// 32, medium from 104, dark from 176.
static uint16_t hue_colour(int hue, int shade) {
  static const uint8_t first[3] = {32, 104, 176};
  return (uint16_t)(first[shade] + hue % 24);
}

// One bevelled tile: light top and left edges, dark bottom and right edges.
static void draw_tile(int16_t x, int16_t y, int hue, uint16_t page) {
  const int16_t right = x + TILE - 1, bottom = y + TILE - 1;
  mx_fill_rect(x, y, x + TILE, y + TILE, page, hue_colour(hue, 1));
  mx_horizontal_line(x, right, y, page, hue_colour(hue, 0));
  mx_vertical_line(x, y, bottom, page, hue_colour(hue, 0));
  mx_horizontal_line(x, right, bottom, page, hue_colour(hue, 2));
  mx_vertical_line(right, y, bottom, page, hue_colour(hue, 2));
}

// Rainbow bands of tiles across the map, a dark square every few tiles with its map position
// written in it, and a white frame around the whole map so that its edges show.
static void draw_map(uint16_t page) {
  for (int ty = 0; ty < MAP_HEIGHT / TILE; ++ty)
    for (int tx = 0; tx < MAP_WIDTH / TILE; ++tx)
      draw_tile((int16_t)(tx * TILE), (int16_t)(ty * TILE), tx / 2 + ty, page);
  for (int16_t y = 32; y + 32 < MAP_HEIGHT; y += 96)
    for (int16_t x = 32; x + 64 < MAP_WIDTH; x += 96) {
      mx_fill_rect(x, y, x + 64, y + 32, page, 0);
      mx_printf((uint16_t)(x + 4), (uint16_t)(y + 12), page, 15, "%3d,%-3d", x, y);
    }
  mx_fill_rect(0, 0, MAP_WIDTH, 2, page, 15);
  mx_fill_rect(0, MAP_HEIGHT - 2, MAP_WIDTH, MAP_HEIGHT, page, 15);
  mx_fill_rect(0, 0, 2, MAP_HEIGHT, page, 15);
  mx_fill_rect(MAP_WIDTH - 2, 0, MAP_WIDTH, MAP_HEIGHT, page, 15);
}

// An arrow held steers that axis; reaching an edge turns the view back.
static void steer(int16_t* position, int16_t* velocity, int16_t limit, uint8_t back_key, uint8_t forward_key) {
  if (mx_key_down(back_key)) *velocity = -SCROLL_STEP;
  if (mx_key_down(forward_key)) *velocity = SCROLL_STEP;
  *position = (int16_t)(*position + *velocity);
  if (*position <= 0) {
    *position = 0;
    *velocity = SCROLL_STEP;
  } else if (*position >= limit) {
    *position = limit;
    *velocity = -SCROLL_STEP;
  }
}

int main(void) {
  mx_set_mode(0, MAP_WIDTH);
  mx_set_split_screen(STATUS_ROW);  // before any page: it reserves the start of display memory
  mx_text_init();
  draw_map(display_state.page_base);
  mx_fill_rect(0, 0, 320, 200 - STATUS_ROW, 0, 1);  // the status area, at offset 0
  mx_printf(116, 4, 0, 14, "arrows steer, Esc ends");
  mx_vsync_install(1);
  mx_key_install();

  int16_t x = 0, y = 0, dx = SCROLL_STEP, dy = SCROLL_STEP;
  const int16_t max_x = MAP_WIDTH - display_state.phys_width, max_y = MAP_HEIGHT - STATUS_ROW;
  uint32_t frames = 0;
  while (!end_requested()) {
    steer(&x, &dx, max_x, MX_KEY_LEFT, MX_KEY_RIGHT);
    steer(&y, &dy, max_y, MX_KEY_UP, MX_KEY_DOWN);
    mx_set_start_address((uint16_t)x, (uint16_t)y);  // posted: the timer applies it at the next retrace
    uint32_t seen = retrace_count;
    while (retrace_count == seen) hw_pause();
    // The new view is on screen from this retrace on; the beam reaches the status line late in
    // the frame, so the figures drawn now belong to the frame they show in.
    mx_bg_printf(8, 4, 0, 15, 1, "X %3d Y %3d", x, y);
    ++frames;
  }

  uint32_t retraces = retrace_count;
  mx_key_remove();
  mx_vsync_remove();
  mx_set_text_mode();
  printf("%lu frames in %lu retraces, %d retraces a second\n", (unsigned long)frames, (unsigned long)retraces,
         retraces_per_second);
  return 0;
}
