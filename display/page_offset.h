// Where a column of a page lies in display memory. Line y of the page at offset `page` starts
// y * bytes_per_line bytes into each plane, and its byte column c (pixels 4c to 4c + 3, one in
// each plane: pixel x is in column x >> 2, plane x & 3) c bytes further. The sum is taken in
// 16 bits: an address past the end of a plane wraps to its start, as the 64 KB window does.
#pragma once

#include <stdint.h>

inline uint16_t page_offset(uint16_t page, uint16_t column, uint16_t y, uint16_t bytes_per_line) {
  return static_cast<uint16_t>(page + static_cast<uint32_t>(y) * bytes_per_line + column);
}
