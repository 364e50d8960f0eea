// One row of pixels, for the shapes that are drawn as rows of spans (ellipses, polygons, the
// flood fill): the fill's geometry for a rectangle one line high, after the caller has cut the
// span to its clipping area. Internal to draw/.
#pragma once

#include <stdint.h>

#include "display/page_offset.h"
#include "draw/rect_span.h"

// Pixels xl .. xr (inclusive, xl <= xr) of row y: the left edge column through its mask, the
// whole columns in one repeated store, the right edge column. The sequencer index must be at
// Map Mask already.
inline void fill_row(int16_t xl, int16_t xr, int16_t y, uint16_t page, uint16_t bytes_per_line, uint8_t colour) {
  RectSpan s;
  if (!rect_span(xl, y, static_cast<int16_t>(xr + 1), static_cast<int16_t>(y + 1), &s)) return;
  fill_span<false>(page_offset(page, static_cast<uint16_t>(xl >> 2), static_cast<uint16_t>(y), bytes_per_line), s,
                   bytes_per_line, colour, 0);
}

// The same span cut to columns left .. right; nothing when none of it is left. The sequencer
// index is written before the first span a shape draws (`started`), so that a shape of which
// nothing shows touches no port.
inline bool fill_row_clipped(int32_t xl, int32_t xr, int16_t y, int16_t left, int16_t right, uint16_t page,
                             uint16_t bytes_per_line, uint8_t colour, bool* started) {
  if (xl < left) xl = left;
  if (xr > right) xr = right;
  if (xl > xr) return false;
  if (!*started) hw_out8(kSequencerIndex, kSeqMapMask);  // from here on only the data port
  *started = true;
  fill_row(static_cast<int16_t>(xl), static_cast<int16_t>(xr), y, page, bytes_per_line, colour);
  return true;
}
