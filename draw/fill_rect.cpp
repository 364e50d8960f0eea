#include "display/display_state.h"
#include "display/hw.h"
#include "draw/draw.h"

const uint8_t left_edge_mask[4] = {0x0F, 0x0E, 0x0C, 0x08};
const uint8_t right_edge_mask[4] = {0x0F, 0x01, 0x03, 0x07};

// Each line: the left edge column through its mask, the whole columns between with all planes
// in one repeated store, the right edge column through its mask: at most three port writes.
void mx_fill_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour) {
  const uint16_t bpl = display_state.bytes_per_line;
  uint16_t dest = static_cast<uint16_t>(page + static_cast<uint32_t>(static_cast<uint16_t>(y0)) * bpl + static_cast<uint16_t>(x0 >> 2));
  uint8_t c = static_cast<uint8_t>(colour);
  hw_out8(0x3C4, 0x02);  // Map Mask; from here on only the data port
  uint8_t left = left_edge_mask[x0 & 3];
  uint8_t right = right_edge_mask[x1 & 3];
  if (x1 <= x0) return;
  int16_t n = static_cast<int16_t>(static_cast<int16_t>(static_cast<int16_t>(x1 - 1) - static_cast<int16_t>(x0 & ~3)) >> 2);
  if (n == 0) left &= right;  // one column: both edges at once
  int16_t lines = static_cast<int16_t>(y1 - y0);
  if (lines <= 0) return;
  uint16_t step = static_cast<uint16_t>(bpl - n - 1);
  for (; lines > 0; --lines) {
    hw_out8(0x3C5, left);
    hw_video_write8(dest++, c);
    if (n >= 1) {
      if (n >= 2) {
        hw_out8(0x3C5, 0x0F);
        hw_video_fill8(dest, c, static_cast<uint16_t>(n - 1));
        dest = static_cast<uint16_t>(dest + n - 1);
      }
      hw_out8(0x3C5, right);
      hw_video_write8(dest++, c);
    }
    dest = static_cast<uint16_t>(dest + step);
  }
}
