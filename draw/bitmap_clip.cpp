#include "display/display_state.h"
#include "draw/bitmap_row.h"
#include "draw/draw.h"
#include "platform/hw.h"

// Clipped puts. Here the clipping rectangle is inclusive on all four sides (clip_right and
// clip_bottom are the last column and line drawn). Each axis is cut at one edge: the top or
// else the bottom, the left or else the right; horizontally in whole columns. A put wholly
// outside returns 1 before touching any register.
//
// Per plane block only the visible V bytes of each row are drawn. At the block where the plane
// wraps from 3 to 0 the remaining blocks lie one column further right: with the left edge cut
// (e = +1) they show one column more, starting one byte earlier in the row; with the right edge
// cut (e = -1) one column fewer; uncut (e = 0) they simply start one byte to the right.

enum ClipAxes : uint8_t { clip_x = 1, clip_y = 2 };

template <bool kMasked>
static uint16_t put_clipped(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap, uint8_t axes) {
  const DisplayState& ds = display_state;
  const uint8_t* pixels = bitmap_pixels(bitmap);
  const int16_t w = bitmap->width, h = bitmap->height;
  const uint8_t p = static_cast<uint8_t>(x & 3);
  int16_t col = (axes & clip_x) ? static_cast<int16_t>(x >> 2) : static_cast<int16_t>(static_cast<uint16_t>(x) >> 2);
  int16_t skip_rows = 0, rows = h;
  int16_t a = 0, v = w, e = 0;

  if (axes & clip_y) {
    const int16_t d = static_cast<int16_t>(ds.clip_top - y);
    if (d > 0) {  // starts above: cut at the top only
      if (d >= h) return 1;
      skip_rows = d;
      rows = static_cast<int16_t>(h - d);
      y = ds.clip_top;
    } else {
      const int16_t f = static_cast<int16_t>(ds.clip_bottom - y);
      if (f < 0) return 1;
      if (f + 1 < h) rows = static_cast<int16_t>(f + 1);
    }
  }
  if (axes & clip_x) {
    const int16_t d = static_cast<int16_t>(ds.clip_left - col);
    if (d > 0) {  // starts left of the rectangle: cut at the left only
      if (d >= w) return 1;
      col = ds.clip_left;
      a = d;
      v = static_cast<int16_t>(w - d);
      e = 1;
    } else {
      const int16_t f = static_cast<int16_t>(ds.clip_right - col);
      if (f < 0) return 1;
      if (f < w) {  // the right edge cuts this block or those one column further right
        v = static_cast<int16_t>(f + 1);
        e = -1;
      }
    }
  }

  // Whatever is cut, each row of a block begins w bytes after the last in the bitmap and a line
  // further on the page.
  const uint16_t bpl = ds.bytes_per_line;
  const uint8_t* source = pixels + skip_rows * w + a;
  uint16_t start = static_cast<uint16_t>(page + static_cast<uint32_t>(static_cast<uint16_t>(y)) * bpl + static_cast<uint16_t>(col));
  uint8_t planes = static_cast<uint8_t>(0x11 << p);
  hw_out8(0x3C4, 0x02);
  for (int k = 0; k < 4; ++k) {
    hw_out8(0x3C5, planes);
    if (v > 0) {
      const uint8_t* src = source;
      uint16_t dest = start;
      for (int16_t r = rows; r > 0; --r) {
        put_row<kMasked>(dest, src, static_cast<uint16_t>(v));
        src += w;
        dest = static_cast<uint16_t>(dest + bpl);
      }
    }
    source += w * h;
    const bool wrapped = planes & 0x80;
    planes = rotate_left(planes);
    if (wrapped) {
      v = static_cast<int16_t>(v + e);
      if (e == 1)
        source -= 1;
      else
        start = static_cast<uint16_t>(start + 1);
    }
  }
  return 0;
}

uint16_t mx_put_bitmap_clip_x(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap) {
  return put_clipped<false>(x, y, page, bitmap, clip_x);
}
uint16_t mx_put_bitmap_clip_y(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap) {
  return put_clipped<false>(x, y, page, bitmap, clip_y);
}
uint16_t mx_put_bitmap_clip_xy(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap) {
  return put_clipped<false>(x, y, page, bitmap, clip_x | clip_y);
}
uint16_t mx_put_masked_bitmap_clip_x(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap) {
  return put_clipped<true>(x, y, page, bitmap, clip_x);
}
uint16_t mx_put_masked_bitmap_clip_y(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap) {
  return put_clipped<true>(x, y, page, bitmap, clip_y);
}
uint16_t mx_put_masked_bitmap_clip_xy(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap) {
  return put_clipped<true>(x, y, page, bitmap, clip_x | clip_y);
}
