#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/clip_area.h"
#include "draw/draw.h"
#include "draw/shapes.h"
#include "platform/hw.h"
#include "platform/ports.h"

// A planar bitmap mirrored left to right, top to bottom or both, clipped at pixel precision.
// Whichever way it is mirrored, the pixels that land in one display plane come from one block of
// the bitmap: stepping four pixels along the page steps one byte along a block row, forwards or,
// mirrored, backwards. So each plane costs one Map Mask write, and each row of it one run of
// stores; a mirrored run is stored from its right end down (the transparent put) or reversed
// through a row buffer first (the opaque put).

namespace {

uint8_t reversed[255];

uint16_t put_flipped(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t flip, bool masked) {
  const int32_t W = bitmap->width, H = bitmap->height;
  const ClipArea a = put_clip_area();
  const int32_t lo = x > a.left ? x : a.left, hi = x + 4 * W - 1 < a.right ? x + 4 * W - 1 : a.right;
  const int32_t top = y > a.top ? y : a.top, bottom = y + H - 1 < a.bottom ? y + H - 1 : a.bottom;
  if (W == 0 || H == 0 || clip_area_empty(a) || lo > hi || top > bottom) return 1;
  const bool mirror_x = (flip & MX_FLIP_X) != 0, mirror_y = (flip & MX_FLIP_Y) != 0;
  const uint8_t* blocks = reinterpret_cast<const uint8_t*>(bitmap) + 2;
  const uint16_t bpl = display_state.bytes_per_line;
  hw_out8(kSequencerIndex, kSeqMapMask);
  for (int32_t q = 0; q < 4; ++q) {
    const int32_t first = lo + ((q - lo) & 3);  // the first page pixel of plane q
    if (first > hi) continue;
    const uint16_t n = static_cast<uint16_t>((hi - first) / 4 + 1);
    const int32_t bx = mirror_x ? 4 * W - 1 - (first - x) : first - x;  // its bitmap pixel
    const uint8_t* block = blocks + (bx & 3) * W * H;
    // The run's lowest byte in the block: the first pixel's, or mirrored the last one's.
    const int32_t low = mirror_x ? (bx >> 2) - (n - 1) : bx >> 2;
    hw_out8(kSequencerData, static_cast<uint8_t>(1u << q));
    uint16_t dest = page_offset(page, static_cast<uint16_t>(first >> 2), static_cast<uint16_t>(top), bpl);
    for (int32_t dy = top; dy <= bottom; ++dy, dest = static_cast<uint16_t>(dest + bpl)) {
      const int32_t r = mirror_y ? H - 1 - (dy - y) : dy - y;
      const uint8_t* src = block + r * W + low;
      if (masked) {
        hw_video_write_masked8(mirror_x ? static_cast<uint16_t>(dest + n - 1) : dest, src, n, mirror_x);
      } else if (mirror_x) {
        for (uint16_t i = 0; i < n; ++i) reversed[i] = src[n - 1 - i];
        hw_video_write_block8(dest, reversed, n);
      } else {
        hw_video_write_block8(dest, src, n);
      }
    }
  }
  return 0;
}

}  // namespace

uint16_t mx_put_bitmap_flip(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t flip) {
  return put_flipped(x, y, page, bitmap, flip, false);
}

uint16_t mx_put_masked_bitmap_flip(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t flip) {
  return put_flipped(x, y, page, bitmap, flip, true);
}
