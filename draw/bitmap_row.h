// Shared by the plain and the clipped bitmap puts: the plane selector and a block's stores.
#pragma once

#include <stdint.h>

#include "draw/draw.h"
#include "platform/hw.h"

// The plane selector holds the plane bit in both nibbles (11h, 22h, 44h, 88h): the Map Mask
// uses the low one, and rotating it shows the step from plane 3 to plane 0 (or back, when
// mirrored) as the bit carried out, which is where the blocks move one column.
static inline uint8_t rotate_left(uint8_t v) { return static_cast<uint8_t>(v << 1 | v >> 7); }
static inline uint8_t rotate_right(uint8_t v) { return static_cast<uint8_t>(v >> 1 | v << 7); }

static inline const uint8_t* bitmap_pixels(const PlanarBitmap* bitmap) { return reinterpret_cast<const uint8_t*>(bitmap) + 2; }

// A block's rows of n bytes each, from dest a line apart, from src a bitmap row (stride bytes)
// apart: opaque as words and an odd last byte, masked as the bytes that are not colour 0, each
// as one rectangle where it can be. The row's shape is decided once, outside the loops.
template <bool kMasked>
static inline void put_rows(uint16_t dest, const uint8_t* src, uint16_t n, uint16_t stride, uint16_t rows,
                            uint16_t bytes_per_line) {
  if (kMasked) {
    if (rows == 1)  // a linear image's row: no rectangle to set up
      hw_video_write_masked8(dest, src, n, false);
    else
      hw_video_write_masked_rows8(dest, src, n, rows, stride, bytes_per_line, false);
    return;
  }
  const uint16_t words = static_cast<uint16_t>(n >> 1);
  if (n == 0) return;
  if ((n & 1) == 0) {
    hw_video_write_rows16(dest, src, words, rows, stride, bytes_per_line);
  } else if (words == 0) {
    for (; rows != 0; --rows, src += stride, dest = static_cast<uint16_t>(dest + bytes_per_line))
      hw_video_write8(dest, src[0]);
  } else {
    for (; rows != 0; --rows, src += stride, dest = static_cast<uint16_t>(dest + bytes_per_line)) {
      hw_video_write_block16(dest, src, words);
      hw_video_write8(static_cast<uint16_t>(dest + n - 1), src[n - 1]);
    }
  }
}
