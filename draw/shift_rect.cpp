#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/draw.h"
#include "platform/hw.h"
#include "platform/ports.h"

// Moves whole columns x0 div 4 .. (x1 + 3) div 4 of lines y0 .. y1 (both inclusive) through the
// latches, all planes at once. Each axis is walked against the direction of the move (right to
// left when moving right, bottom up when moving down), so an overlapping block comes out as if
// it had been read whole before any of it was written.
void mx_shift_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t dest_x, int16_t dest_y, uint16_t page) {
  const uint16_t bpl = display_state.bytes_per_line;
  const int16_t s = static_cast<int16_t>(x0 >> 2);
  const int16_t d = static_cast<int16_t>(dest_x >> 2);
  const int16_t k = static_cast<int16_t>((static_cast<int16_t>(x1 + 3) >> 2) - s);
  const uint8_t count = static_cast<uint8_t>(k + 1);  // a byte count: the block must stay under 256 columns

  const bool backward = s < d;
  const uint16_t source_column = static_cast<uint16_t>(backward ? s + k : s);
  const uint16_t dest_column = static_cast<uint16_t>(backward ? d + k : d);

  uint16_t source_line, dest_line, line_step;
  if (y0 < dest_y) {
    source_line = static_cast<uint16_t>(y1);
    dest_line = static_cast<uint16_t>(dest_y + (y1 - y0));
    line_step = static_cast<uint16_t>(-bpl);
  } else {
    source_line = static_cast<uint16_t>(y0);
    dest_line = static_cast<uint16_t>(dest_y);
    line_step = bpl;
  }
  uint16_t src = page_offset(page, source_column, source_line, bpl);
  uint16_t dst = page_offset(page, dest_column, dest_line, bpl);

  hw_out16(kSequencerIndex, index_data(kSeqMapMask, 0x0F));  // all planes
  hw_out16(kGraphicsIndex, index_data(kGcBitMask, 0x00));    // stores take the latches
  const int16_t lines = static_cast<int16_t>(y1 - y0 + 1);
  for (int16_t line = 0; line < lines; ++line) {
    if (count != 0) hw_video_move8(dst, src, count, backward);
    src = static_cast<uint16_t>(src + line_step);
    dst = static_cast<uint16_t>(dst + line_step);
  }
  hw_out8(kGraphicsData, 0xFF);
}
