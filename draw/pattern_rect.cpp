#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/draw.h"
#include "draw/rect_span.h"
#include "platform/hw.h"
#include "platform/ports.h"

// The last four bytes of every plane hold the pattern while it is drawn: row r at FFFCh + r,
// its colour for x mod 4 = k in plane k. One read there loads the latches with a whole row, and
// with the Bit Mask at 00h every byte store writes that row into the planes the Map Mask enables.
static const uint16_t pattern_scratch = 0xFFFC;

void mx_pattern_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, const uint8_t* pattern) {
  const uint16_t bpl = display_state.bytes_per_line;
  hw_out8(kSequencerIndex, kSeqMapMask);
  for (uint16_t r = 0; r < 4; ++r) {
    for (uint8_t k = 0; k < 4; ++k) {
      hw_out8(kSequencerData, static_cast<uint8_t>(1u << k));
      hw_video_write8(static_cast<uint16_t>(pattern_scratch + r), pattern[4 * r + k]);
    }
  }
  hw_out16(kGraphicsIndex, index_data(kGcBitMask, 0x00));  // stores take the latches

  const uint16_t row = static_cast<uint16_t>(pattern_scratch + (y0 & 3));  // anchored at the page's line 0
  uint16_t dest = page_offset(page, static_cast<uint16_t>(x0 >> 2), static_cast<uint16_t>(y0), bpl);
  RectSpan s;
  if (rect_span(x0, y0, x1, y1, &s)) fill_span<true>(dest, s, bpl, 0, row);
  hw_out8(kGraphicsData, 0xFF);  // index still at the Bit Mask: back to FFh
}
