#include "display/display_state.h"
#include "draw/clip_window.h"
#include "draw/draw.h"

// The rectangle every clipped routine keeps to (clip_window.h). It lives in display_state, where
// the mode set replaces it and the buffering and split-screen calls raise its bottom.
void mx_set_clip_rect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  DisplayState& d = display_state;
  if (static_cast<int16_t>(right - left) < 0) {
    int16_t t = left;
    left = right;
    right = t;
  }
  if (static_cast<int16_t>(bottom - top) < 0) {
    int16_t t = top;
    top = bottom;
    bottom = t;
  }
  d.clip_left = left;
  d.clip_right = right;
  d.clip_top = top;
  d.clip_bottom = bottom;
}

// Clips a fill rectangle to the clip window (clip_window.h), whose right and bottom bounds are
// here the first column and line outside. Every test looks at the coordinates as passed in.
// True: wholly outside, reject before touching the hardware. A rectangle that only touches an
// edge is kept and comes out empty.
static bool clip_fill_rect(int16_t* x0, int16_t* y0, int16_t* x1, int16_t* y1) {
  const ClipWindow w = clip_window(false);
  const int16_t y0_in = *y0, x0_in = *x0;
  const int16_t top = w.top, bottom = static_cast<int16_t>(w.bottom + 1);
  if (top > *y0) {
    if (top > *y1) return true;
    *y0 = top;
  }
  if (bottom <= *y1) {
    if (bottom < y0_in) return true;
    *y1 = bottom;
  }
  // Turned upside down the rectangle is empty, but its line count y1 - y0 can wrap round to a
  // positive 16-bit number, from a y0 that no test above looked at.
  if (*y1 < *y0) *y1 = *y0;
  const int16_t left = static_cast<int16_t>(w.left * 4);  // pixels; at most 4 x bytes_per_line
  const int16_t right = static_cast<int16_t>((w.right + 1) * 4);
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
