// The clip window (clip_window.h) in pixels, for the routines that clip at pixel precision:
// pixels, lines and the puts from linear memory. Internal to draw/.
#pragma once

#include <stdint.h>

#include "draw/clip_window.h"

// Pixels and lines of the page, bounds inclusive on all four sides; empty when right < left or
// bottom < top.
struct ClipArea {
  int16_t left, top, right, bottom;
};

inline ClipArea clip_area(bool right_bottom_inside) {
  const ClipWindow w = clip_window(right_bottom_inside);
  ClipArea a;
  a.left = static_cast<int16_t>(4 * w.left);
  a.right = static_cast<int16_t>(4 * w.right + 3);
  a.top = w.top;
  a.bottom = w.bottom;
  return a;
}

// As the fills read the rectangle (pixels and lines): clip_right and clip_bottom are the first
// column and line outside.
inline ClipArea fill_clip_area(void) { return clip_area(false); }
// As the bitmap puts read it (the puts from linear memory): all four bounds inclusive.
inline ClipArea put_clip_area(void) { return clip_area(true); }

inline bool clip_area_empty(const ClipArea& a) { return a.right < a.left || a.bottom < a.top; }
