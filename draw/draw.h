// Drawing in the unchained 256-colour modes: rectangle fills, copy and shift through the
// latches, planar bitmaps (plain and clipped), circles, pixels and lines, linear images (the
// shapes are in draw/shapes.h). Pixel (x, y) of a page at offset P
// lies in plane x mod 4 at offset P + y * bytes_per_line + x / 4; offsets wrap at 16 bits.
// Colours are palette indices: the low byte of the argument is drawn. Nothing here reports an
// error; the unclipped routines leave staying on the page to the caller.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Map Mask values for a rectangle's first column (by x0 mod 4) and last column (by x1 mod 4).
extern const uint8_t left_edge_mask[4];
extern const uint8_t right_edge_mask[4];

// A bitmap in plane order: width W in 4-pixel columns, height H in lines (both 1 to 255), then
// four blocks of W x H bytes; block k holds the pixels whose x within the bitmap is k mod 4,
// row by row. 2 + 4 * W * H bytes in all; colour 0 is transparent for the masked puts.
typedef struct PlanarBitmap {
  uint8_t width;
  uint8_t height;
  // followed by 4 * width * height bytes of pixels
} PlanarBitmap;

// --- The clipping rectangle --------------------------------------------------------------------
// Sets the clipping rectangle: left and right in 4-pixel columns, top and bottom in rows of the
// page (each pair put in order if given reversed; not checked against the screen). The clipped
// fills draw columns left .. right - 1 and rows top .. bottom - 1; the clipped bitmap puts
// columns left .. right and rows top .. bottom. A mode set replaces it by the whole logical
// screen. error is not touched.
void mx_set_clip_rect(int16_t left, int16_t top, int16_t right, int16_t bottom);

// --- Rectangle fills ----------------------------------------------------------------------------
// Rectangles are x0, y0 (the first pixel) to x1, y1 (exclusive), in pixels of the page at offset
// `page`: (x, y, x + 32, y + 32) is a 32 x 32 square. An empty one (x1 <= x0 or y1 <= y0) draws
// nothing. The clipped forms draw only inside the clipping rectangle (columns clip_left ..
// clip_right - 1, rows clip_top .. clip_bottom - 1) and the logical screen of the page (columns
// 0 .. bytes_per_line - 1, lines 0 .. max_height - 1); they return 1 when they reject the
// rectangle as wholly outside (nothing touched), any other value otherwise.

// Fills the rectangle with `colour`. Not clipped.
void mx_fill_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour);

// Fills the part of the rectangle inside the clipping rectangle with `colour`; 1 when rejected.
uint16_t mx_fill_rect_clipped(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour);

// Fills the rectangle with a 4 x 4 pattern of 16 colours, row-major: pixel (x, y) gets
// pattern[4 * (y mod 4) + x mod 4], anchored at the page's origin so that neighbouring fills
// match. Uses offsets FFFCh to FFFFh of every plane as scratch: no page may hold them. Not
// clipped.
void mx_pattern_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, const uint8_t* pattern);

// The pattern fill cut to the clipping rectangle; 1 when rejected.
uint16_t mx_pattern_rect_clipped(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, const uint8_t* pattern);

// --- Copy and shift, through the latches ----------------------------------------------------------

// Copies pixels x0 .. x1 - 1 of rows y0 .. y1 - 1 of the source page (a layout `source_width`
// pixels wide) to the destination page (`dest_width` pixels wide) at row dest_y and column
// dest_x / 4. Pixels keep their plane: the copy is pixel-exact when dest_x mod 4 = x0 mod 4.
// Runs top to bottom, left to right: overlapping copies within one page read what they wrote.
// Not clipped.
void mx_copy_video_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t dest_x, int16_t dest_y,
                        uint16_t source_page, uint16_t dest_page, uint16_t source_width, uint16_t dest_width);

// Moves whole columns x0 / 4 .. (x1 + 3) / 4 of rows y0 .. y1 (both inclusive; fewer than 256
// columns, y1 >= y0) within one page to column dest_x / 4, row dest_y; overlapping source and
// destination come out as if the block had been read whole first. Not clipped.
void mx_shift_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t dest_x, int16_t dest_y, uint16_t page);

// --- Planar bitmaps ---------------------------------------------------------------------------------
// x and y are the page pixel of the bitmap's pixel (0, 0); the unclipped routines take them as
// unsigned and do not clip (a bitmap past the end of a line continues on the next).

// Captures `width` columns (4 * width pixels) by `height` rows from (x, y) of the page into
// `bitmap`, which has room for 2 + 4 * width * height bytes (low bytes of width and height used).
void mx_get_bitmap(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint16_t page, PlanarBitmap* bitmap);

// Draws the bitmap at (x, y), colour 0 included.
void mx_put_bitmap(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap);

// Draws the bitmap at (x, y) with colour 0 transparent.
void mx_put_masked_bitmap(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap);

// mirror 0: as mx_put_bitmap. Otherwise the bitmap mirrored left to right, its pixel (0, 0) at
// (x, y) and its last column at x - 4 * W + 1 (kept on the page by the caller).
void mx_put_bitmap_mirror(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t mirror);

// As mx_put_bitmap_mirror, with colour 0 transparent.
void mx_put_masked_bitmap_mirror(uint16_t x, uint16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t mirror);

// --- Clipped planar bitmaps -------------------------------------------------------------------------
// The clipping rectangle is inclusive here: columns clip_left .. clip_right (4 pixels each),
// rows clip_top .. clip_bottom. Horizontal clipping is by whole columns. Each axis is cut at one
// edge of the rectangle (the top or else the bottom, the left or else the right), and never past
// the logical screen (columns 0 .. bytes_per_line - 1, lines 0 .. max_height - 1) on an axis the
// routine clips; the x-only and y-only forms leave the other axis to the caller. A bitmap whose
// first column lies W or more columns left of clip_left is rejected. Result: 0 when drawn (wholly
// or in part), 1 when rejected as lying wholly outside (nothing touched). The _y forms take x as
// unsigned.

// Opaque, clipped at the left and right edges; x may be negative.
uint16_t mx_put_bitmap_clip_x(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);
// Opaque, clipped at the top and bottom edges.
uint16_t mx_put_bitmap_clip_y(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);
// Opaque, clipped at all four edges.
uint16_t mx_put_bitmap_clip_xy(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);
// Colour 0 transparent, clipped at the left and right edges.
uint16_t mx_put_masked_bitmap_clip_x(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);
// Colour 0 transparent, clipped at the top and bottom edges.
uint16_t mx_put_masked_bitmap_clip_y(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);
// Colour 0 transparent, clipped at all four edges.
uint16_t mx_put_masked_bitmap_clip_xy(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap);

// --- Circles --------------------------------------------------------------------------------------------
// The circle inscribed in the `diameter` x `diameter` square whose top-left pixel is (x, y):
// it touches columns x and x + diameter - 1 and rows y and y + diameter - 1. Diameter 0 draws
// nothing. Note the order: colour before page. Not clipped.

// The one-pixel outline.
void mx_circle(uint16_t x, uint16_t y, uint16_t diameter, uint16_t colour, uint16_t page);
// The solid disc: on every row, from the outline's leftmost to its rightmost pixel.
void mx_filled_circle(uint16_t x, uint16_t y, uint16_t diameter, uint16_t colour, uint16_t page);

// --- Pixels and lines -----------------------------------------------------------------------------------
// Positions are pixels and rows of the page at offset `page`. The clipped forms draw only inside
// the clipping rectangle read as the fills read it (columns clip_left .. clip_right - 1, rows
// clip_top .. clip_bottom - 1) and never outside the logical screen (pixels 0 .. logical_width
// - 1, rows 0 .. max_height - 1); they return 1 when nothing was drawn because all of it lay
// outside (nothing touched), else 0. They all rely on the sequencer index being at Map Mask.

// One pixel, not clipped: one Map Mask write and one store.
void mx_put_pixel(int16_t x, int16_t y, uint16_t page, uint16_t colour);
// One pixel if it lies inside the clipping rectangle and the screen; 1 when it does not.
uint16_t mx_put_pixel_clipped(int16_t x, int16_t y, uint16_t page, uint16_t colour);
// The colour (0 to 255) of one pixel, not clipped, read through Read Map Select in read mode 0;
// leaves the graphics controller's index at Read Map Select.
uint16_t mx_get_pixel(int16_t x, int16_t y, uint16_t page);

// A line from (x0, y0) to (x1, y1), both ends included, in any direction: one pixel for each step
// along the longer axis, the one nearest the true line (exactly half way: the one towards
// (x1, y1)). Clipped: exactly the pixels of the whole line that lie inside are drawn; 1 when
// none does.
uint16_t mx_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour);
// Pixels x0 .. x1 (either order) of row y, clipped as mx_line: one fill row (edge masks and a
// repeated store of the whole columns).
uint16_t mx_horizontal_line(int16_t x0, int16_t x1, int16_t y, uint16_t page, uint16_t colour);
// Rows y0 .. y1 (either order) of column x, clipped as mx_line: one Map Mask write and a store
// a row.
uint16_t mx_vertical_line(int16_t x, int16_t y0, int16_t y1, uint16_t page, uint16_t colour);

// --- Linear images --------------------------------------------------------------------------------------
// A linear image is `width` x `height` bytes, row-major, one colour index a pixel, as a paint
// program gives it: pixel (i, r) is byte r * width + i.

// Converts a linear image into a PlanarBitmap at `bitmap` of W = (phase mod 4 + width + 3) / 4
// columns and `height` rows (room for 2 + 4 * W * height bytes): bitmap pixel (phase mod 4 + i,
// r) is image pixel (i, r); the pixels in front and the padding up to 4 * W are colour 0. A
// PlanarBitmap suits any x (the puts pick each block's plane from x), so phase 0 draws anywhere.
// Converted with phase p and put at x - p, an image always drawn at x mod 4 = p has the
// bitmap's columns on the screen's columns: W is then the fewest columns it covers there, and
// the clipped puts, which cut whole columns, cut it at the screen's column edges. Returns W, or
// 0 (nothing written) when the image is empty or does not fit a PlanarBitmap (more than 255 rows
// or columns).
uint16_t mx_linear_to_planar(const uint8_t* pixels, uint16_t width, uint16_t height, uint16_t phase, PlanarBitmap* bitmap);

// Draws a linear image with its pixel (0, 0) at (x, y), clipped at pixel precision on all four
// edges to the clipping rectangle as the bitmap puts read it (columns clip_left .. clip_right,
// rows clip_top .. clip_bottom, all inclusive) and to the logical screen: one Map Mask write per
// plane the visible part touches, then that plane's pixels of every row, stored side by side.
// 1 when no pixel lies inside (nothing touched), else 0.
uint16_t mx_put_linear(int16_t x, int16_t y, uint16_t page, const uint8_t* pixels, uint16_t width, uint16_t height);
// As mx_put_linear with colour 0 transparent: those pixels are left as they were.
uint16_t mx_put_masked_linear(int16_t x, int16_t y, uint16_t page, const uint8_t* pixels, uint16_t width, uint16_t height);

#ifdef __cplusplus
}
#endif
