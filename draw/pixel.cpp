#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/clip_area.h"
#include "draw/draw.h"
#include "platform/hw.h"
#include "platform/ports.h"

static uint16_t pixel_offset(int16_t x, int16_t y, uint16_t page) {
  return page_offset(page, static_cast<uint16_t>(x >> 2), static_cast<uint16_t>(y), display_state.bytes_per_line);
}

// The sequencer index is at Map Mask already, as every routine leaves it: one data-port write
// selects the pixel's plane, one byte store writes it.
void mx_put_pixel(int16_t x, int16_t y, uint16_t page, uint16_t colour) {
  hw_out8(kSequencerData, static_cast<uint8_t>(1u << (x & 3)));
  hw_video_write8(pixel_offset(x, y, page), static_cast<uint8_t>(colour));
}

uint16_t mx_put_pixel_clipped(int16_t x, int16_t y, uint16_t page, uint16_t colour) {
  const ClipArea a = fill_clip_area();
  if (x < a.left || x > a.right || y < a.top || y > a.bottom) return 1;
  mx_put_pixel(x, y, page, colour);
  return 0;
}

// Read mode 0 returns the byte of the plane Read Map Select names: index and plane in one OUT.
uint16_t mx_get_pixel(int16_t x, int16_t y, uint16_t page) {
  hw_out16(kGraphicsIndex, index_data(kGcReadMapSelect, static_cast<uint8_t>(x & 3)));
  return hw_video_read8(pixel_offset(x, y, page));
}
