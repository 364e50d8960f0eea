#include "display/page_offset.h"
#include "draw/draw.h"
#include "draw/rect_span.h"
#include "platform/hw.h"
#include "platform/ports.h"

// A byte read loads the four latches with one column; with the Bit Mask at 00h the byte written
// stores them into the planes the Map Mask enables, so the pixels never pass through the CPU.
// The edge columns are trimmed with the source's edge masks; pixels keep their plane, so only
// destination x div 4 matters. Runs forward only: top to bottom, left to right. The sequencer
// index is already at Map Mask, as every routine leaves it.
void mx_copy_video_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t dest_x, int16_t dest_y,
                        uint16_t source_page, uint16_t dest_page, uint16_t source_width, uint16_t dest_width) {
  hw_out16(kGraphicsIndex, index_data(kGcBitMask, 0x00));
  const uint16_t source_bpl = static_cast<uint16_t>(source_width >> 2);
  const uint16_t dest_bpl = static_cast<uint16_t>(dest_width >> 2);
  uint16_t dst = page_offset(dest_page, static_cast<uint16_t>(dest_x >> 2), static_cast<uint16_t>(dest_y), dest_bpl);
  uint16_t src = page_offset(source_page, static_cast<uint16_t>(x0 >> 2), static_cast<uint16_t>(y0), source_bpl);
  RectSpan s;
  if (rect_span(x0, y0, x1, y1, &s)) {
    // As the fills: the span's shape decided once, a loop for each.
    const uint8_t left = s.left, right = s.right;
    int16_t lines = s.lines;
    if (s.n < 1) {
      do {
        hw_out8(kSequencerData, left);
        hw_video_move8(dst, src, 1, false);
        src = static_cast<uint16_t>(src + source_bpl);
        dst = static_cast<uint16_t>(dst + dest_bpl);
      } while (--lines != 0);
    } else if (s.n == 1) {
      do {
        hw_out8(kSequencerData, left);
        hw_video_move8(dst, src, 1, false);
        hw_out8(kSequencerData, right);
        hw_video_move8(static_cast<uint16_t>(dst + 1), static_cast<uint16_t>(src + 1), 1, false);
        src = static_cast<uint16_t>(src + source_bpl);
        dst = static_cast<uint16_t>(dst + dest_bpl);
      } while (--lines != 0);
    } else {
      const uint16_t last = static_cast<uint16_t>(s.n), middle = static_cast<uint16_t>(s.n - 1);
      do {
        hw_out8(kSequencerData, left);
        hw_video_move8(dst, src, 1, false);
        hw_out8(kSequencerData, 0x0F);
        hw_video_move8(static_cast<uint16_t>(dst + 1), static_cast<uint16_t>(src + 1), middle, false);
        hw_out8(kSequencerData, right);
        hw_video_move8(static_cast<uint16_t>(dst + last), static_cast<uint16_t>(src + last), 1, false);
        src = static_cast<uint16_t>(src + source_bpl);
        dst = static_cast<uint16_t>(dst + dest_bpl);
      } while (--lines != 0);
    }
  }
  hw_out8(kGraphicsData, 0xFF);  // index still at the Bit Mask: back to FFh
}
