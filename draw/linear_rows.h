// Rows of a linear image written into display memory plane by plane: shared by the puts from
// linear memory and the image loaders. Internal to the library.
#pragma once

#include <stdint.h>

// Image pixel (i, r), for columns i0 .. i1 and rows r0 .. r1 of an image whose rows lie `stride`
// bytes apart, goes to pixel (x + i, y + r) of a layout of `bpl` bytes per line at `page`: one
// Map Mask write per plane (the sequencer index is at Map Mask already), then every row's pixels
// of that plane, four apart in the image and side by side in display memory, stored as words
// (masked: only the bytes that are not colour 0). Offsets wrap at 16 bits; the caller keeps the
// area inside its target.
void write_linear_rows(const uint8_t* pixels, uint16_t stride, int32_t i0, int32_t i1, int32_t r0, int32_t r1, int32_t x,
                       int32_t y, uint16_t page, uint16_t bpl, bool masked);
