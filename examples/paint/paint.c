// Paint: the mouse draws on a picture kept in three pages, triple buffered, with the library's
// cursor over it. The left button draws in the colour chosen, the right one in black; a click on
// the bar of sixteen colours at the bottom chooses one. Each frame the strokes the mouse made
// since the last are drawn on the page being drawn; since a page comes back to be drawn on every
// third frame, the strokes of the last three frames are drawn there, and every page gets every
// stroke once. The cursor is drawn by the flips on the page each one shows, and taken off as the
// page comes back: the program never draws under it. Escape ends, printing the strokes drawn.
#include <stdio.h>

#include "../end_keys.h"
#include "mx.h"

enum {
  CANVAS_HEIGHT = 184,  // rows 0 .. 183 hold the picture, the bar the 16 below
  SWATCH = 20,          // pixels of each colour's box in the bar
  SEGMENTS = 48,        // line pieces kept per frame; more in one frame join into one
};

typedef struct Segment {
  int16_t x0, y0, x1, y1;
  uint8_t colour;
} Segment;

// The pieces of the last three frames, by frame number modulo 3.
static Segment segments[3][SEGMENTS];
static int counts[3];

// The cursor: an arrow of 12 x 12 pixels, white with a black edge (colour 16, black in the
// default table: 0 is transparent), its point the hot spot.
static const char* const arrow_rows[12] = {
    "X...........", "XX..........", "XWX.........", "XWWX........", "XWWWX.......", "XWWWWX......",
    "XWWWWWX.....", "XWWWWWWX....", "XWWWXXXX....", "XWXWX.......", "XX.XWX......", "X...XX......",
};
static uint8_t arrow[2 + 4 * 3 * 12];
static uint8_t under[3 * (2 + 4 * 4 * 12)];

static void make_arrow(void) {
  arrow[0] = 3;
  arrow[1] = 12;
  for (int k = 0; k < 4; ++k)
    for (int r = 0; r < 12; ++r)
      for (int j = 0; j < 3; ++j) {
        char c = arrow_rows[r][4 * j + k];
        arrow[2 + k * 36 + r * 3 + j] = c == 'W' ? 15 : c == 'X' ? 16 : 0;
      }
}

// The bar: the sixteen colours of the default table, the chosen one framed in white.
static void draw_bar(uint16_t page, uint8_t chosen) {
  mx_fill_rect(0, CANVAS_HEIGHT, 320, 200, page, 8);
  for (int i = 0; i < 16; ++i) {
    int16_t x = (int16_t)(i * SWATCH);
    if (i == chosen) mx_fill_rect(x, CANVAS_HEIGHT, x + SWATCH, 200, page, 15);
    mx_fill_rect(x + 2, CANVAS_HEIGHT + 2, x + SWATCH - 2, 198, page, (uint16_t)i);
  }
}

// A piece of a stroke, two pixels wide, in this frame's list (the last piece grows when full).
static void add_segment(int slot, int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour) {
  if (counts[slot] == SEGMENTS) {
    Segment* s = &segments[slot][SEGMENTS - 1];
    s->x1 = x1;
    s->y1 = y1;
    return;
  }
  Segment s = {x0, y0, x1, y1, colour};
  segments[slot][counts[slot]++] = s;
}

static void draw_segment(const Segment* s, uint16_t page) {
  mx_line(s->x0, s->y0, s->x1, s->y1, page, s->colour);
  mx_line(s->x0 + 1, s->y0, s->x1 + 1, s->y1, page, s->colour);
  mx_line(s->x0, s->y0 + 1, s->x1, s->y1 + 1, page, s->colour);
  mx_line(s->x0 + 1, s->y0 + 1, s->x1 + 1, s->y1 + 1, page, s->colour);
}

int main(void) {
  DisplayState* d = &display_state;
  mx_set_mode(0, 320);
  mx_set_triple_buffer(200);
  mx_set_clip_rect(0, 0, 79, CANVAS_HEIGHT - 1);  // the lines stay out of the bar
  if (!mx_mouse_install()) {
    mx_set_text_mode();
    printf("paint needs a mouse: no mouse driver answered\n");
    return 1;
  }
  uint8_t colour = 12;
  for (int p = 0; p < 3; ++p) {
    uint16_t page = p == 0 ? d->visible_page : p == 1 ? d->hidden_page : d->waiting_page;
    mx_fill_rect(0, 0, 320, CANVAS_HEIGHT, page, 0);
  }
  make_arrow();
  mx_mouse_cursor((const PlanarBitmap*)arrow, 0, 0, under, sizeof under);
  mx_mouse_show(1);
  mx_vsync_install(1);

  uint32_t frames = 0, strokes = 0;
  int drawing = 0;       // 1 while a button draws: 1 the left, 2 the right
  int16_t last_x = 0, last_y = 0;
  while (!end_requested()) {
    const int slot = (int)(frames % 3);
    counts[slot] = 0;
    // The presses and releases since the last frame, in order: a click on the bar chooses, a
    // press on the picture starts a stroke there, a release ends it where it happened.
    MouseEvent e;
    while (mx_mouse_event(&e)) {
      const int which = e.button == MX_MOUSE_LEFT ? 1 : e.button == MX_MOUSE_RIGHT ? 2 : 0;
      if (which == 0) continue;
      const uint8_t ink = which == 1 ? colour : 0;
      if (e.what == MX_MOUSE_PRESSED && e.y >= CANVAS_HEIGHT) {
        if (which == 1 && !drawing) colour = (uint8_t)(e.x / SWATCH);
      } else if (e.what == MX_MOUSE_PRESSED && !drawing) {
        drawing = which;
        ++strokes;
        add_segment(slot, e.x, e.y, e.x, e.y, ink);
        last_x = e.x;
        last_y = e.y;
      } else if (e.what == MX_MOUSE_RELEASED && drawing == which) {
        add_segment(slot, last_x, last_y, e.x, e.y, ink);
        drawing = 0;
      }
    }
    if (drawing) {  // the stroke follows the mouse
      hw_disable_interrupts();
      const int16_t x = mouse_state.x, y = mouse_state.y;
      hw_enable_interrupts();
      if (x != last_x || y != last_y) add_segment(slot, last_x, last_y, x, y, drawing == 1 ? colour : 0);
      last_x = x;
      last_y = y;
    }
    for (int back = 0; back < 3; ++back) {
      const int s = (slot + 3 - back) % 3;
      for (int i = 0; i < counts[s]; ++i) draw_segment(&segments[s][i], d->hidden_page);
    }
    draw_bar(d->hidden_page, colour);
    mx_page_flip(0, 0);
    ++frames;
  }

  while (vsync_requests.flip_pending) hw_pause();
  uint32_t retraces = retrace_count;
  mx_mouse_remove();
  mx_vsync_remove();
  mx_set_text_mode();
  printf("strokes drawn: %lu, %lu frames in %lu retraces\n", (unsigned long)strokes, (unsigned long)frames, (unsigned long)retraces);
  return 0;
}
