#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/draw.h"
#include "draw/rect_span.h"
#include "platform/hw.h"
#include "platform/ports.h"

// Each line: the left edge column through its mask, the whole columns between with all planes
// in one repeated store, the right edge column through its mask: at most three port writes.
void mx_fill_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour) {
  const uint16_t bpl = display_state.bytes_per_line;
  uint16_t dest = page_offset(page, static_cast<uint16_t>(x0 >> 2), static_cast<uint16_t>(y0), bpl);
  const uint8_t c = static_cast<uint8_t>(colour);
  hw_out8(kSequencerIndex, kSeqMapMask);  // from here on only the data port
  RectSpan s;
  if (rect_span(x0, y0, x1, y1, &s)) fill_span<false>(dest, s, bpl, c, 0);
}
