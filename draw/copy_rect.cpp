#include "draw/draw.h"
#include "draw/rect_span.h"
#include "platform/hw.h"

// A byte read loads the four latches with one column; with the Bit Mask at 00h the byte written
// stores them into the planes the Map Mask enables, so the pixels never pass through the CPU.
// The edge columns are trimmed with the source's edge masks; pixels keep their plane, so only
// destination x div 4 matters. Runs forward only: top to bottom, left to right. The sequencer
// index is already at Map Mask, as every routine leaves it.
void mx_copy_video_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t dest_x, int16_t dest_y,
                        uint16_t source_page, uint16_t dest_page, uint16_t source_width, uint16_t dest_width) {
  hw_out16(0x3CE, 0x0008);  // Bit Mask 00h
  const uint16_t source_bpl = static_cast<uint16_t>(source_width >> 2);
  const uint16_t dest_bpl = static_cast<uint16_t>(dest_width >> 2);
  uint16_t dst = static_cast<uint16_t>(dest_page + static_cast<uint32_t>(static_cast<uint16_t>(dest_y)) * dest_bpl +
                                       static_cast<uint16_t>(dest_x >> 2));
  uint16_t src = static_cast<uint16_t>(source_page + static_cast<uint32_t>(static_cast<uint16_t>(y0)) * source_bpl +
                                       static_cast<uint16_t>(x0 >> 2));
  RectSpan s;
  if (rect_span(x0, y0, x1, y1, &s)) {
    // As the fills: the span's shape decided once, a loop for each.
    const uint8_t left = s.left, right = s.right;
    int16_t lines = s.lines;
    if (s.n < 1) {
      do {
        hw_out8(0x3C5, left);
        hw_video_move8(dst, src, 1, false);
        src = static_cast<uint16_t>(src + source_bpl);
        dst = static_cast<uint16_t>(dst + dest_bpl);
      } while (--lines != 0);
    } else if (s.n == 1) {
      do {
        hw_out8(0x3C5, left);
        hw_video_move8(dst, src, 1, false);
        hw_out8(0x3C5, right);
        hw_video_move8(static_cast<uint16_t>(dst + 1), static_cast<uint16_t>(src + 1), 1, false);
        src = static_cast<uint16_t>(src + source_bpl);
        dst = static_cast<uint16_t>(dst + dest_bpl);
      } while (--lines != 0);
    } else {
      const uint16_t last = static_cast<uint16_t>(s.n), middle = static_cast<uint16_t>(s.n - 1);
      do {
        hw_out8(0x3C5, left);
        hw_video_move8(dst, src, 1, false);
        hw_out8(0x3C5, 0x0F);
        hw_video_move8(static_cast<uint16_t>(dst + 1), static_cast<uint16_t>(src + 1), middle, false);
        hw_out8(0x3C5, right);
        hw_video_move8(static_cast<uint16_t>(dst + last), static_cast<uint16_t>(src + last), 1, false);
        src = static_cast<uint16_t>(src + source_bpl);
        dst = static_cast<uint16_t>(dst + dest_bpl);
      } while (--lines != 0);
    }
  }
  hw_out8(0x3CF, 0xFF);  // index still 08h: Bit Mask back to FFh
}
