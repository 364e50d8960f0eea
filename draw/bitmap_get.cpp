#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/draw.h"
#include "platform/hw.h"
#include "platform/ports.h"

// Captures 4 x W by H pixels at (x, y) into a planar bitmap: one Read Map Select write per plane
// block, rows read as words with the odd last byte read singly. Block k holds the pixels whose
// x within the bitmap is k mod 4, i.e. page plane (x + k) mod 4; blocks after plane 3 start one
// column further right.
// A block's rows of w bytes, from src a line apart: as words and an odd last byte, the row's
// shape decided once, outside the loops.
static void get_rows(uint8_t* dst, uint16_t src, uint16_t w, uint16_t rows, uint16_t bytes_per_line) {
  const uint16_t words = static_cast<uint16_t>(w >> 1);
  if (w == 0) return;
  if ((w & 1) == 0) {
    hw_video_read_rows16(dst, src, words, rows, w, bytes_per_line);
  } else if (words == 0) {
    for (; rows != 0; --rows, dst += w, src = static_cast<uint16_t>(src + bytes_per_line)) dst[0] = hw_video_read8(src);
  } else {
    for (; rows != 0; --rows, dst += w, src = static_cast<uint16_t>(src + bytes_per_line)) {
      hw_video_read_block16(dst, src, words);
      dst[w - 1] = hw_video_read8(static_cast<uint16_t>(src + w - 1));
    }
  }
}

void mx_get_bitmap(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint16_t page, PlanarBitmap* bitmap) {
  const uint16_t bpl = display_state.bytes_per_line;
  const uint8_t w = static_cast<uint8_t>(width);
  const uint8_t h = static_cast<uint8_t>(height);
  bitmap->width = w;
  bitmap->height = h;
  uint8_t* dst = reinterpret_cast<uint8_t*>(bitmap) + 2;
  uint16_t start = page_offset(page, static_cast<uint16_t>(x >> 2), y, bpl);

  hw_out8(kGraphicsIndex, kGcReadMapSelect);
  for (uint16_t k = 0; k < 4; ++k) {
    const uint8_t plane = static_cast<uint8_t>((x + k) & 3);
    hw_out8(kGraphicsData, plane);
    get_rows(dst, start, w, h, bpl);
    dst += w * h;
    if (plane == 3) start = static_cast<uint16_t>(start + 1);
  }
}
