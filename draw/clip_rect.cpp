#include "display/display_state.h"
#include "draw/draw.h"

// Clips a fill rectangle to the clipping rectangle, whose right and bottom bounds are the first
// column and line outside. Every test looks at the coordinates as passed in. True: wholly
// outside, reject before touching the hardware. A rectangle that only touches an edge is kept
// and comes out empty.
static bool clip_fill_rect(int16_t* x0, int16_t* y0, int16_t* x1, int16_t* y1) {
  const DisplayState& ds = display_state;
  const int16_t y0_in = *y0, x0_in = *x0;
  if (ds.clip_top > *y0) {
    if (ds.clip_top > *y1) return true;
    *y0 = ds.clip_top;
  }
  if (ds.clip_bottom <= *y1) {
    if (ds.clip_bottom < y0_in) return true;
    *y1 = ds.clip_bottom;
  }
  const int16_t left = static_cast<int16_t>(ds.clip_left * 4);
  const int16_t right = static_cast<int16_t>(ds.clip_right * 4);
  if (left > *x0) {
    if (left > *x1) return true;
    *x0 = left;
  }
  if (right <= *x1) {
    if (right < x0_in) return true;
    *x1 = right;
  }
  return false;
}

uint16_t mx_fill_rect_clipped(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour) {
  if (clip_fill_rect(&x0, &y0, &x1, &y1)) return 1;
  mx_fill_rect(x0, y0, x1, y1, page, colour);
  return 0;
}

uint16_t mx_pattern_rect_clipped(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, const uint8_t* pattern) {
  if (clip_fill_rect(&x0, &y0, &x1, &y1)) return 1;
  mx_pattern_rect(x0, y0, x1, y1, page, pattern);
  return 0;
}
