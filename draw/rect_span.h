// The geometry shared by the fills and the rectangle copy: every line of a rectangle is a left
// edge column through its Map Mask, a run of whole middle columns with all planes enabled and a
// right edge column through its Map Mask. Internal to draw/.
#pragma once

#include <stdint.h>

#include "draw/draw.h"
#include "platform/hw.h"

struct RectSpan {
  uint8_t left;   // Map Mask of the first column; both edges at once when the line is one column
  uint8_t right;  // Map Mask of the last column
  int16_t n;      // columns per line minus one
  int16_t lines;
};

// Cuts x0..x1-1, y0..y1-1 into columns. False when the rectangle is empty.
inline bool rect_span(int16_t x0, int16_t y0, int16_t x1, int16_t y1, RectSpan* s) {
  s->left = left_edge_mask[x0 & 3];
  s->right = right_edge_mask[x1 & 3];
  if (x1 <= x0) return false;
  s->n = static_cast<int16_t>(static_cast<int16_t>(static_cast<int16_t>(x1 - 1) - static_cast<int16_t>(x0 & ~3)) >> 2);
  if (s->n == 0) s->left &= s->right;
  s->lines = static_cast<int16_t>(y1 - y0);
  return s->lines > 0;
}

// Offset from the end of one line's last column to the start of the next line's first.
inline uint16_t rect_line_step(uint16_t bytes_per_line, const RectSpan& s) {
  return static_cast<uint16_t>(bytes_per_line - s.n - 1);
}

// Writes one line of the span starting at dest (sequencer index already at Map Mask) and
// returns the offset just past its last column. With the Bit Mask at 00h the bytes stored are
// the latches, whatever value is.
inline uint16_t write_span_line(uint16_t dest, const RectSpan& s, uint8_t value) {
  hw_out8(0x3C5, s.left);
  hw_video_write8(dest++, value);
  if (s.n >= 1) {
    if (s.n >= 2) {
      hw_out8(0x3C5, 0x0F);
      hw_video_fill8(dest, value, static_cast<uint16_t>(s.n - 1));
      dest = static_cast<uint16_t>(dest + s.n - 1);
    }
    hw_out8(0x3C5, s.right);
    hw_video_write8(dest++, value);
  }
  return dest;
}
