// The area the clipped pixel, line and linear-bitmap routines may draw in: the clipping
// rectangle of DisplayState, cut to the logical screen (pixels 0 .. logical width - 1, lines
// 0 .. max_height - 1, the page height under buffering), so that no clipped drawing leaves its
// page whatever the rectangle says. Internal to draw/.
#pragma once

#include <stdint.h>

#include "display/display_state.h"

// Pixels and lines, bounds inclusive on all four sides; empty when right < left or bottom < top.
struct ClipArea {
  int16_t left, top, right, bottom;
};

inline int32_t clamp32(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The rectangle as the fills read it, for pixels and lines: clip_right and clip_bottom are the
// first column and line outside.
inline ClipArea fill_clip_area(void) {
  const DisplayState& ds = display_state;
  const int32_t width = 4 * static_cast<int32_t>(ds.bytes_per_line), height = ds.max_height;
  ClipArea a;
  a.left = static_cast<int16_t>(clamp32(4 * static_cast<int32_t>(ds.clip_left), 0, width));
  a.right = static_cast<int16_t>(clamp32(4 * static_cast<int32_t>(ds.clip_right) - 1, -1, width - 1));
  a.top = static_cast<int16_t>(clamp32(ds.clip_top, 0, height));
  a.bottom = static_cast<int16_t>(clamp32(static_cast<int32_t>(ds.clip_bottom) - 1, -1, height - 1));
  return a;
}

// The rectangle as the bitmap puts read it: all four bounds inclusive.
inline ClipArea put_clip_area(void) {
  const DisplayState& ds = display_state;
  const int32_t width = 4 * static_cast<int32_t>(ds.bytes_per_line), height = ds.max_height;
  ClipArea a;
  a.left = static_cast<int16_t>(clamp32(4 * static_cast<int32_t>(ds.clip_left), 0, width));
  a.right = static_cast<int16_t>(clamp32(4 * static_cast<int32_t>(ds.clip_right) + 3, -1, width - 1));
  a.top = static_cast<int16_t>(clamp32(ds.clip_top, 0, height));
  a.bottom = static_cast<int16_t>(clamp32(ds.clip_bottom, -1, height - 1));
  return a;
}

inline bool clip_area_empty(const ClipArea& a) { return a.right < a.left || a.bottom < a.top; }
