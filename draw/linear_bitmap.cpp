#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/clip_area.h"
#include "draw/draw.h"
#include "draw/linear_rows.h"
#include "platform/hw.h"
#include "platform/ports.h"

// Linear images: width x height bytes, row-major, one colour index a pixel, as a paint program
// or a file gives them.

uint16_t mx_linear_to_planar(const uint8_t* pixels, uint16_t width, uint16_t height, uint16_t phase, PlanarBitmap* bitmap) {
  const uint16_t lead = phase & 3;
  const uint32_t columns = (static_cast<uint32_t>(lead) + width + 3) / 4;
  if (width == 0 || height == 0 || height > 255 || columns > 255) return 0;
  const uint16_t w = static_cast<uint16_t>(columns);
  bitmap->width = static_cast<uint8_t>(w);
  bitmap->height = static_cast<uint8_t>(height);
  uint8_t* out = reinterpret_cast<uint8_t*>(bitmap) + 2;
  // Block k, row r, byte j holds bitmap pixel (4j + k, r), which is image pixel 4j + k - lead.
  for (uint16_t k = 0; k < 4; ++k) {
    for (uint16_t r = 0; r < height; ++r) {
      const uint8_t* row = pixels + static_cast<uint32_t>(r) * width;
      for (uint16_t j = 0; j < w; ++j) {
        const int32_t i = 4 * static_cast<int32_t>(j) + k - lead;
        *out++ = i >= 0 && i < width ? row[i] : 0;
      }
    }
  }
  return w;
}

void write_linear_rows(const uint8_t* pixels, uint16_t stride, int32_t i0, int32_t i1, int32_t r0, int32_t r1, int32_t x,
                       int32_t y, uint16_t page, uint16_t bpl, bool masked) {
  uint8_t run[64];
  for (int32_t p = 0; p < 4; ++p) {
    const int32_t first = i0 + ((p - x - i0) & 3);  // the first image column in plane p
    if (first > i1) continue;
    const int32_t count = (i1 - first) / 4 + 1;
    hw_out8(kSequencerData, static_cast<uint8_t>(1u << p));
    for (int32_t r = r0; r <= r1; ++r) {
      const uint8_t* src = pixels + static_cast<uint32_t>(r) * stride + first;
      uint16_t dest = page_offset(page, static_cast<uint16_t>((x + first) >> 2), static_cast<uint16_t>(y + r), bpl);
      for (int32_t done = 0; done < count;) {
        // One row of up to 64 of the plane's pixels, gathered four apart from the image: stored
        // masked (the bytes that are not colour 0), or as words and an odd last byte.
        const uint16_t n = static_cast<uint16_t>(count - done < 64 ? count - done : 64);
        for (uint16_t j = 0; j < n; ++j) run[j] = src[4 * j];
        if (masked) {
          hw_video_write_masked8(dest, run, n, false);
        } else {
          if (n > 1) hw_video_write_block16(dest, run, static_cast<uint16_t>(n >> 1));
          if (n & 1) hw_video_write8(static_cast<uint16_t>(dest + n - 1), run[n - 1]);
        }
        src += 4 * n;
        dest = static_cast<uint16_t>(dest + n);
        done += n;
      }
    }
  }
}

// Only the part inside the clipping area is drawn, at pixel precision on every edge.
static uint16_t put_linear(int16_t x, int16_t y, uint16_t page, const uint8_t* pixels, uint16_t width, uint16_t height,
                           bool masked) {
  const ClipArea a = put_clip_area();
  if (clip_area_empty(a) || width == 0 || height == 0) return 1;
  // The image's columns and rows that lie inside, in image coordinates.
  const int32_t i0 = a.left > x ? a.left - x : 0;
  const int32_t i1 = (a.right - x < width - 1) ? a.right - x : width - 1;
  const int32_t r0 = a.top > y ? a.top - y : 0;
  const int32_t r1 = (a.bottom - y < height - 1) ? a.bottom - y : height - 1;
  if (i0 > i1 || r0 > r1) return 1;
  write_linear_rows(pixels, width, i0, i1, r0, r1, x, y, page, display_state.bytes_per_line, masked);
  return 0;
}

uint16_t mx_put_linear(int16_t x, int16_t y, uint16_t page, const uint8_t* pixels, uint16_t width, uint16_t height) {
  return put_linear(x, y, page, pixels, width, height, false);
}

uint16_t mx_put_masked_linear(int16_t x, int16_t y, uint16_t page, const uint8_t* pixels, uint16_t width, uint16_t height) {
  return put_linear(x, y, page, pixels, width, height, true);
}
