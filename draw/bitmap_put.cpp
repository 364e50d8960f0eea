/*
 * Draws a planar bitmap unclipped, opaque or skipping colour 0, as it stands or mirrored left to
 * right. The four entry points only choose a template instance. Both workers send the four pixel
 * blocks in turn, selecting one plane for each through the Map Mask, so a block's bytes go to
 * consecutive columns of that plane.
 */
#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/bitmap_row.h"
#include "draw/draw.h"
#include "platform/hw.h"
#include "platform/ports.h"

template <bool kMasked>
static void put_forward(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap) {
  const uint16_t bpl = display_state.bytes_per_line;
  const uint16_t w = bitmap->width, h = bitmap->height;
  const uint8_t* src = bitmap_pixels(bitmap);
  uint16_t start = page_offset(page, static_cast<uint16_t>(x >> 2), y, bpl);
  // For x = 6 this is 44h at column 1: blocks 0 and 1 go to planes 2 and 3 there, blocks 2 and 3
  // to planes 0 and 1 at column 2.
  uint8_t planes = static_cast<uint8_t>(0x11 << (x & 3));
  hw_out8(kSequencerIndex, kSeqMapMask);
  for (int k = 0; k < 4; ++k) {
    hw_out8(kSequencerData, planes);
    put_rows<kMasked>(start, src, w, w, h, bpl);
    src += w * h;
    // Tested before the rotation, which moves the bit on.
    const bool wrapped = planes & 0x80;  // that block went to plane 3
    planes = rotate_left(planes);
    if (wrapped) start = static_cast<uint16_t>(start + 1);
  }
}

// Bitmap pixel (bx, r) to page pixel (x - bx, y + r): each row is stored at decreasing offsets.
template <bool kMasked>
static void put_mirrored(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap) {
  const uint16_t bpl = display_state.bytes_per_line;
  const uint16_t w = bitmap->width, h = bitmap->height;
  const uint8_t* src = bitmap_pixels(bitmap);
  uint16_t start = page_offset(page, static_cast<uint16_t>(x >> 2), y, bpl);
  uint8_t planes = static_cast<uint8_t>(0x11 << (x & 3));
  hw_out8(kSequencerIndex, kSeqMapMask);
  for (int k = 0; k < 4; ++k) {
    hw_out8(kSequencerData, planes);
    if (kMasked) {
      hw_video_write_masked_rows8(start, src, w, h, w, bpl, true);
      // The opaque branch advances src by the same w * h, one row at a time.
      src += w * h;
    } else {
      uint16_t dest = start;
      for (uint16_t r = h; r != 0; --r) {
        for (uint16_t i = 0; i < w; ++i) hw_video_write8(static_cast<uint16_t>(dest - i), src[i]);
        src += w;
        dest = static_cast<uint16_t>(dest + bpl);
      }
    }
    // Going left from x = 6, blocks 0 to 2 take planes 2, 1, 0 at column 1, and block 3 plane 3 at
    // column 0.
    const bool wrapped = planes & 0x01;  // that block went to plane 0
    planes = rotate_right(planes);
    if (wrapped) start = static_cast<uint16_t>(start - 1);
  }
}

void mx_put_bitmap(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap) { put_forward<false>(x, y, page, bitmap); }

void mx_put_masked_bitmap(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap) {
  put_forward<true>(x, y, page, bitmap);
}

// With mirror nonzero x is the rightmost pixel, otherwise the leftmost.
void mx_put_bitmap_mirror(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t mirror) {
  if (mirror != 0)
    put_mirrored<false>(x, y, page, bitmap);
  else
    put_forward<false>(x, y, page, bitmap);
}

void mx_put_masked_bitmap_mirror(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t mirror) {
  if (mirror != 0)
    put_mirrored<true>(x, y, page, bitmap);
  else
    put_forward<true>(x, y, page, bitmap);
}
