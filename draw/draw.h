// Drawing in the unchained 256-colour modes: rectangle fills, copy and shift through the
// latches, planar bitmaps (plain and clipped) and circles. Pixel (x, y) of a page at offset P
// lies in plane x mod 4 at offset P + y * bytes_per_line + x / 4; offsets wrap at 16 bits.
#pragma once

#include <stdint.h>

// Map Mask values for a rectangle's first column (by x0 mod 4) and last column (by x1 mod 4).
extern const uint8_t left_edge_mask[4];
extern const uint8_t right_edge_mask[4];

// A bitmap in plane order: width W in 4-pixel columns, height H in lines, then four blocks of
// W x H bytes; block k holds the pixels whose x within the bitmap is k mod 4.
struct PlanarBitmap {
  uint8_t width;
  uint8_t height;
  // followed by 4 * width * height bytes of pixels
};

// Rectangles: x0, y0 first pixel; x1, y1 exclusive. The clipped forms draw only inside the
// clipping rectangle (clip_right and clip_bottom the first column and line outside) and the
// logical screen of the page: columns 0 .. bytes_per_line - 1, lines 0 .. max_height - 1. They
// return 1 when they rejected the rectangle as wholly outside, touching no register.
void mx_fill_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour);
uint16_t mx_fill_rect_clipped(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour);
void mx_pattern_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, const uint8_t* pattern);
uint16_t mx_pattern_rect_clipped(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, const uint8_t* pattern);

void mx_copy_video_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t dest_x, int16_t dest_y,
                        uint16_t source_page, uint16_t dest_page, uint16_t source_width, uint16_t dest_width);
void mx_shift_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t dest_x, int16_t dest_y, uint16_t page);

void mx_get_bitmap(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint16_t page, PlanarBitmap* bitmap);
void mx_put_bitmap(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap);
void mx_put_masked_bitmap(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap);
void mx_put_bitmap_mirror(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t mirror);
void mx_put_masked_bitmap_mirror(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t mirror);

// Clipped puts at pixel (x, y) of the page: the clipping rectangle's four bounds are inclusive
// here. Each axis is cut at one edge of it (the top or else the bottom, the left or else the
// right, in whole columns), and never past the logical screen on an axis the routine clips; the
// x-only and y-only forms leave the other axis to the caller (the y-only forms take x >= 0).
// 0: drawn, all or part; 1: rejected as wholly outside, no register touched.
uint16_t mx_put_bitmap_clip_x(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);
uint16_t mx_put_bitmap_clip_y(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);
uint16_t mx_put_bitmap_clip_xy(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);
uint16_t mx_put_masked_bitmap_clip_x(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);
uint16_t mx_put_masked_bitmap_clip_y(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);
uint16_t mx_put_masked_bitmap_clip_xy(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);

void mx_circle(uint16_t x, uint16_t y, uint16_t diameter, uint16_t colour, uint16_t page);
void mx_filled_circle(uint16_t x, uint16_t y, uint16_t diameter, uint16_t colour, uint16_t page);
