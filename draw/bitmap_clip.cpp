#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/bitmap_row.h"
#include "draw/clip_window.h"
#include "draw/draw.h"
#include "platform/hw.h"
#include "platform/ports.h"

// Clipped puts, drawn inside the clip window (clip_window.h) whose four bounds are here all
// inclusive (clip_right and clip_bottom are the last column and line drawn). Each axis is cut at
// one edge of the clipping rectangle, the top or else the bottom, the left or else the right,
// horizontally in whole columns; the logical screen's edges hold on every axis a routine clips.
// A put wholly outside returns 1 before touching any register; on the left only the first
// column is looked at.
//
// The plane blocks after the one that goes to plane 3 wrap round to planes 0 .. p - 1, one
// column further right on the page than the blocks before them: each of the two groups draws the
// bytes of its rows that fall between the left and right bounds.

enum ClipAxes : uint8_t { clip_x = 1, clip_y = 2 };

namespace {

struct BlockColumns {
  int16_t skip;   // bytes of each source row left out at the start
  int16_t count;  // bytes drawn per row (0 or less: none)
  int16_t first;  // page column of the first byte drawn
};

// The bytes of a row of w that starts at column `col` and lie in columns low .. high.
BlockColumns block_columns(int col, int w, int low, int high) {
  int skip = low > col ? low - col : 0;
  int last = col + w - 1 < high ? col + w - 1 : high;
  return {static_cast<int16_t>(skip), static_cast<int16_t>(last - (col + skip) + 1), static_cast<int16_t>(col + skip)};
}

}  // namespace

template <bool kMasked>
static uint16_t put_clipped(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap, uint8_t axes) {
  const ClipWindow win = clip_window(true);
  const uint8_t* pixels = bitmap_pixels(bitmap);
  const int w = bitmap->width, h = bitmap->height;
  const uint8_t p = static_cast<uint8_t>(x & 3);
  int skip_rows = 0, rows = h;
  int low = -0x8000, high = 0x7FFF;  // columns drawn: the x-only routines' rows are not limited
  int col;

  if (axes & clip_y) {
    int bottom = win.bottom;
    const int d = win.top - y;
    if (d > 0) {  // starts above: cut at the top; the rectangle's bottom is not applied, the screen's is
      if (d >= h) return 1;
      skip_rows = d;
      y = win.top;
      bottom = win.last_line;
    }
    const int f = bottom - y;
    if (f < 0) return 1;
    rows = h - skip_rows < f + 1 ? h - skip_rows : f + 1;
  }
  if (axes & clip_x) {
    col = x >> 2;
    const int d = win.left - col;
    high = win.right;
    if (d > 0) {  // starts left of the rectangle: cut at the left; only the screen's right edge holds
      if (d >= w) return 1;
      high = win.last_column;
    }
    low = win.left;
    if (high < (d > 0 ? low : col)) return 1;
  } else {
    col = static_cast<uint16_t>(x) >> 2;
  }

  // Whatever is cut, each row of a block begins w bytes after the last in the bitmap and a line
  // further on the page.
  const uint16_t bpl = display_state.bytes_per_line;
  const uint16_t line = page_offset(page, 0, static_cast<uint16_t>(y), bpl);
  uint8_t planes = static_cast<uint8_t>(0x11 << p);
  hw_out8(kSequencerIndex, kSeqMapMask);
  for (int k = 0; k < 4; ++k) {
    // Blocks 0 .. 3 - p go to planes p .. 3 at col, the others to planes 0 .. p - 1 at col + 1.
    const BlockColumns c = block_columns(k + p >= 4 ? col + 1 : col, w, low, high);
    hw_out8(kSequencerData, planes);
    if (c.count > 0 && rows > 0)
      put_rows<kMasked>(static_cast<uint16_t>(line + c.first), pixels + k * w * h + skip_rows * w + c.skip,
                        static_cast<uint16_t>(c.count), static_cast<uint16_t>(w), static_cast<uint16_t>(rows), bpl);
    planes = rotate_left(planes);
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
