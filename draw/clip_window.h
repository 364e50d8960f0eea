// Where a clipped routine may draw: the clipping rectangle of DisplayState, cut to the logical
// screen of the page drawn on. Internal to draw/; every clipped routine follows this rule:
//
// 1. The logical screen is columns 0 .. bytes_per_line - 1 and lines 0 .. max_height - 1 of the
//    page (max_height is the page height once buffering is on). Nothing is drawn outside it,
//    whatever rectangle was set: a clipped routine never reaches the start of the next line, the
//    next page or round the end of the plane.
// 2. Inside the screen the rectangle keeps its meaning: the fills take clip_right and
//    clip_bottom as the first column and line outside, the bitmap puts as the last inside. A
//    bound beyond the screen counts as the screen's edge.
// 3. An edge a routine leaves untested by its own rule (a clipped put cuts at one edge per axis,
//    the top or else the bottom, the left or else the right) is still held at the screen's
//    edge, on every axis the routine clips.
// 4. A routine rejects (returns 1 before touching the hardware) what it finds wholly outside
//    the window, as its own rule finds it.
#pragma once

#include <stdint.h>

#include "display/display_state.h"

struct ClipWindow {
  int16_t left, right;  // byte columns, both inclusive; right < left: no column
  int16_t top, bottom;  // lines, both inclusive; bottom < top: no line
  int16_t last_column;  // of the logical screen: bytes_per_line - 1
  int16_t last_line;    // max_height - 1
};

inline int16_t clip_clamp(int v, int low, int high) { return static_cast<int16_t>(v < low ? low : v > high ? high : v); }

// The window with clip_right and clip_bottom read as the last column and line drawn
// (right_bottom_inside) or as the first outside.
inline ClipWindow clip_window(bool right_bottom_inside) {
  const DisplayState& ds = display_state;
  ClipWindow w;
  w.last_column = static_cast<int16_t>(ds.bytes_per_line - 1);
  w.last_line = static_cast<int16_t>(ds.max_height - 1);
  const int outside = right_bottom_inside ? 0 : 1;
  w.left = clip_clamp(ds.clip_left, 0, w.last_column + 1);
  w.top = clip_clamp(ds.clip_top, 0, w.last_line + 1);
  w.right = clip_clamp(ds.clip_right - outside, -1, w.last_column);
  w.bottom = clip_clamp(ds.clip_bottom - outside, -1, w.last_line);
  return w;
}
