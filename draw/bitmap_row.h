// Shared by the plain and the clipped bitmap puts: the plane selector and one row's stores.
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

// One row of w bytes to consecutive offsets: opaque as words and an odd last byte, masked as
// the bytes that are not colour 0.
template <bool kMasked>
static inline void put_row(uint16_t dest, const uint8_t* src, uint16_t w) {
  if (kMasked) {
    hw_video_write_masked8(dest, src, w, false);
    return;
  }
  const uint16_t words = static_cast<uint16_t>(w >> 1);
  if (words != 0) hw_video_write_block16(dest, src, words);
  if (w & 1) hw_video_write8(static_cast<uint16_t>(dest + w - 1), src[w - 1]);
}
