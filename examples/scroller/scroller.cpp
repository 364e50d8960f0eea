// Scroller: a tile map twice as wide and about twice as tall as the display, scrolled smoothly a
// pixel a retrace on both axes: every retrace the retrace timer writes a new start address (whole
// 4-pixel columns) and PEL panning (the pixel within the column), so the view moves without a
// tear, and each step draws only the column or row of tiles coming into view, latch copies from
// the tiles kept in display memory (TileMap). Below row STATUS_ROW a split screen shows a status
// line from the start of display memory that never moves. The view drifts on its own and
// bounces off the map's edges; the arrow keys steer it, Escape ends.
#include <stdio.h>

#include "../end_keys.h"
#include "mx.h"

enum {
  TILE = 16,         // tile edge in pixels
  MAP_COLUMNS = 40,  // tiles: 640 pixels
  MAP_ROWS = 24,     // tiles: 384 lines
  HUES = 24,         // tiles: one a hue
  STATUS_ROW = 184,  // first screen row of the split screen
  SCROLL_STEP = 1,   // pixels per retrace, on each axis
  TILES = HUES + 2,  // in the store
  LINE = 320 + 2 * TILE,  // pixels of a line of display memory: the view and two tiles
};

// The map: tile numbers, row by row. Tiles 0 .. HUES - 1 are bevelled tiles of the hues; HUES is
// a dark tile with a white dot, every few tiles; HUES + 1 the white frame round the map.
uint8_t scroller_cells[MAP_ROWS][MAP_COLUMNS];

// The default 256-colour table holds 24 hues at full saturation three times: bright from colour
// 32, medium from 104, dark from 176.
static uint16_t hue_colour(int hue, int shade) {
  static const uint8_t first[3] = {32, 104, 176};
  return (uint16_t)(first[shade] + hue % HUES);
}

// One bevelled tile at (0, 0) of `page`: light top and left edges, dark bottom and right edges.
static void draw_tile(int hue, uint16_t page) {
  const int16_t last = TILE - 1;
  mx_fill_rect(0, 0, TILE, TILE, page, hue_colour(hue, 1));
  mx_horizontal_line(0, last, 0, page, hue_colour(hue, 0));
  mx_vertical_line(0, 0, last, page, hue_colour(hue, 0));
  mx_horizontal_line(0, last, last, page, hue_colour(hue, 2));
  mx_vertical_line(last, 0, last, page, hue_colour(hue, 2));
}

// Each tile drawn in scratch memory, captured and kept in the store.
static void make_tiles(uint16_t store, uint16_t scratch) {
  static uint8_t bitmap[2 + 4 * (TILE / 4) * TILE];
  const PlanarBitmap* tile = (const PlanarBitmap*)bitmap;
  for (int t = 0; t < TILES; ++t) {
    if (t < HUES) {
      draw_tile(t, scratch);
    } else if (t == HUES) {
      mx_fill_rect(0, 0, TILE, TILE, scratch, 0);
      mx_fill_rect(6, 6, 10, 10, scratch, 15);
    } else {
      mx_fill_rect(0, 0, TILE, TILE, scratch, 15);
    }
    mx_get_bitmap(0, 0, TILE / 4, TILE, scratch, (PlanarBitmap*)bitmap);
    mx_tile_store(store, TILE, (uint16_t)t, &tile, 1);
  }
}

// Rainbow bands of tiles across the map, a dark tile every few, a white frame round the edge.
static void make_map(void) {
  for (int ty = 0; ty < MAP_ROWS; ++ty)
    for (int tx = 0; tx < MAP_COLUMNS; ++tx) {
      uint8_t t = (uint8_t)((tx / 2 + ty) % HUES);
      if (tx % 6 == 3 && ty % 5 == 2) t = HUES;
      if (tx == 0 || ty == 0 || tx == MAP_COLUMNS - 1 || ty == MAP_ROWS - 1) t = HUES + 1;
      scroller_cells[ty][tx] = t;
    }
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
  static TileMap map;
  mx_set_mode(0, LINE);
  mx_set_split_screen(STATUS_ROW);  // before any page: it reserves the start of display memory
  mx_text_init();
  const uint16_t page = display_state.page_base;
  make_map();
  mx_tile_map_init(&map, &scroller_cells[0][0], MAP_COLUMNS, MAP_ROWS, TILE, 0, page);
  // The tile store after the map's ring, and scratch room after the store to draw tiles in.
  const uint16_t store = (uint16_t)(page + mx_tile_map_bytes(&map));
  map.tiles = store;
  make_tiles(store, (uint16_t)(store + TILES * TILE * TILE / 4));
  mx_fill_rect(0, 0, 320, 200 - STATUS_ROW, 0, 1);  // the status area, at offset 0
  mx_printf(116, 4, 0, 14, "arrows steer, Esc ends");
  mx_tile_map_view(&map, 0, 0);
  mx_vsync_install(1);
  mx_key_install();

  int16_t x = 0, y = 0, dx = SCROLL_STEP, dy = SCROLL_STEP;
  const int16_t max_x = MAP_COLUMNS * TILE - display_state.phys_width, max_y = MAP_ROWS * TILE - STATUS_ROW;
  uint32_t frames = 0;
  while (!end_requested()) {
    steer(&x, &dx, max_x, MX_KEY_LEFT, MX_KEY_RIGHT);
    steer(&y, &dy, max_y, MX_KEY_UP, MX_KEY_DOWN);
    // The tiles coming into view go in before the view moves: just outside the one on screen.
    mx_tile_map_view(&map, x, y);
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
