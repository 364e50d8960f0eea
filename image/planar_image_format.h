// The layout of the library's planar image file, written by the host tool mximg and read by the
// image loader: one place for both. All numbers little-endian.
//
//   offset  size  field
//   0       4     "MXPI"
//   4       1     version, 1
//   5       1     0
//   6       2     width in pixels, 1 to 65535
//   8       2     height in lines, 1 to 65535
//   10      1     first palette index
//   11      1     0
//   12      2     palette colours, 0 to 256 (first index + colours at most 256)
//   14      2     0
//   16      3 n   the palette: red, green, blue of each colour, 0 to 63
//   then    four plane blocks, k = 0, 1, 2, 3: the pixels whose x mod 4 is k, row by row,
//           (width - k + 3) / 4 bytes a row, height rows: so that each block is one run of the
//           file that goes to one display plane.
#pragma once

#include <stdint.h>

#define PLANAR_IMAGE_MAGIC "MXPI"
#define PLANAR_IMAGE_VERSION 1
#define PLANAR_IMAGE_HEADER_SIZE 16

// Bytes of one row of plane block k of an image `width` pixels wide.
static inline uint16_t planar_image_block_row(uint16_t width, uint16_t k) {
  return width > k ? (uint16_t)((width - k + 3) / 4) : 0;
}
