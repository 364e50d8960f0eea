// The geometry shared by the fills and the rectangle copy: every line of a rectangle is a left
// edge column through its Map Mask, a run of whole middle columns with all planes enabled and a
// right edge column through its Map Mask. Internal to draw/.
#pragma once

#include <stdint.h>

#include "draw/draw.h"
#include "platform/hw.h"
#include "platform/ports.h"

struct RectSpan {
  uint8_t left;   // Map Mask of the first column; both edges at once when the line is one column
  uint8_t right;  // Map Mask of the last column
  int16_t n;      // columns per line minus one
  int16_t lines;  // at least 1 when rect_span accepts the rectangle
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

// Writes every line of the span from dest on, one every bytes_per_line (sequencer index already
// at Map Mask): the left edge column through its mask, the middle columns with all planes in
// one repeated store, the right edge column through its mask. With the Bit Mask at 00h the
// bytes stored are the latches, whatever value is; with a pattern row given (FFFCh to FFFFh),
// each line first loads the latches from it, the rows taken in turn. The span's shape is decided
// once, outside the line loops, so that a line costs its port writes and stores and little more.
template <bool kPatternRows>
inline void fill_span(uint16_t dest, const RectSpan& s, uint16_t bytes_per_line, uint8_t value, uint16_t pattern_row) {
  const uint8_t left = s.left, right = s.right;
  int16_t lines = s.lines;
  auto next_pattern_row = [&pattern_row] {
    if (!kPatternRows) return;
    hw_video_read8(pattern_row);
    pattern_row = static_cast<uint16_t>((pattern_row + 1) | 0xFFFC);
  };
  if (s.n < 1) {
    do {
      next_pattern_row();
      hw_out8(kSequencerData, left);
      hw_video_write8(dest, value);
      dest = static_cast<uint16_t>(dest + bytes_per_line);
    } while (--lines != 0);
  } else if (s.n == 1) {
    do {
      next_pattern_row();
      hw_out8(kSequencerData, left);
      hw_video_write8(dest, value);
      hw_out8(kSequencerData, right);
      hw_video_write8(static_cast<uint16_t>(dest + 1), value);
      dest = static_cast<uint16_t>(dest + bytes_per_line);
    } while (--lines != 0);
  } else {
    const uint16_t last = static_cast<uint16_t>(s.n), middle = static_cast<uint16_t>(s.n - 1);
    do {
      next_pattern_row();
      hw_out8(kSequencerData, left);
      hw_video_write8(dest, value);
      hw_out8(kSequencerData, 0x0F);
      hw_video_fill8(static_cast<uint16_t>(dest + 1), value, middle);
      hw_out8(kSequencerData, right);
      hw_video_write8(static_cast<uint16_t>(dest + last), value);
      dest = static_cast<uint16_t>(dest + bytes_per_line);
    } while (--lines != 0);
  }
}
