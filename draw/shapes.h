// Shapes in the unchained 256-colour modes, drawn as rows of spans: ellipses, filled polygons,
// the flood fill, and bitmaps mirrored either way with clipping.
#pragma once

#include <stdint.h>

#include "draw/draw.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Shapes -----------------------------------------------------------------------------------------
// Clipped as the fills and lines are: only inside the clipping rectangle (columns clip_left ..
// clip_right - 1, rows clip_top .. clip_bottom - 1) and the logical screen of the page. Each
// returns 1 when nothing was drawn because all of it lay outside (nothing touched), else 0.

// The ellipse inscribed in the rectangle of pixels x0 .. x1 - 1, rows y0 .. y1 - 1 (exclusive
// ends, as the fills): the filled form covers every pixel whose centre lies inside the ellipse,
// each row one span, symmetric about the rectangle's centre; the outline is that shape's boundary, its pixels with a
// neighbour above or below outside it and each row's two ends, one pixel thick. An empty
// rectangle draws nothing (result 1). Sides up to 65535 pixels.
uint16_t mx_ellipse(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour);
uint16_t mx_filled_ellipse(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour);

// A filled polygon of `count` vertices, points[2 i] and points[2 i + 1] being x and y of vertex
// i, joined in order and closed back to the first; it may be concave or cross itself. Vertices
// lie on the corners of the pixel grid: pixel (x, y) is the square (x, y) .. (x + 1, y + 1) and
// is filled when its centre lies inside by the rule, MX_EVEN_ODD (inside where a ray crosses
// the outline an odd number of times) or MX_NON_ZERO (where the outline winds round it), so the
// polygon (0, 0), (4, 0), (4, 2), (0, 2) fills what mx_fill_rect(0, 0, 4, 2, ...) fills. A centre
// on an edge belongs to the polygon on the edge's right: polygons that share an edge never both
// draw a pixel of it, and together leave no gap. Fewer than 3 vertices draw nothing (result 1);
// more than MX_POLYGON_MOST_POINTS draw nothing and return MX_POLYGON_TOO_MANY.
enum { MX_EVEN_ODD = 0, MX_NON_ZERO = 1, MX_POLYGON_MOST_POINTS = 64, MX_POLYGON_TOO_MANY = 2 };
uint16_t mx_fill_polygon(const int16_t* points, uint16_t count, uint16_t rule, uint16_t page, uint16_t colour);

// A seed of the flood fill's stack: the first pixel of a run still to be filled.
typedef struct FloodSeed {
  int16_t x, y;
} FloodSeed;
enum { MX_FILL_OVERFLOW = 2, MX_FILL_TOO_WIDE = 3 };
// Fills the 4-connected region of pixels of the colour that (x, y) has, inside the clipping
// rectangle, with `colour`. The caller's `stack` of `stack_size` seeds is the fill's only
// memory: a run of the region's colour in the row above or below a filled span takes one seed
// until it is filled (a convex region needs two or three; a comb-like one one per tooth). When
// the stack is full the fill stops there and returns MX_FILL_OVERFLOW: what it filled keeps the
// new colour, the rest of the region its old one. 0 when done (or when (x, y) already has
// `colour`), 1 when (x, y) lies outside (nothing touched). Rows are read a plane at a time
// (leaves the graphics controller's index at Read Map Select); rows up to 2048 pixels: a clipping
// area wider than that (a logical line set longer with mx_set_logical_width) draws nothing and
// returns MX_FILL_TOO_WIDE.
uint16_t mx_flood_fill(int16_t x, int16_t y, uint16_t page, uint16_t colour, FloodSeed* stack, uint16_t stack_size);

// Draws a bitmap mirrored: MX_FLIP_X left to right, MX_FLIP_Y top to bottom, both, or neither
// (0: as mx_put_bitmap). The image covers x .. x + 4 W - 1 and y .. y + H - 1 whichever way it is
// mirrored: bitmap pixel (bx, r) lands at x + 4 W - 1 - bx with MX_FLIP_X, at y + H - 1 - r with
// MX_FLIP_Y. Clipped at pixel precision to the clipping rectangle as the bitmap puts read it
// (columns clip_left .. clip_right, rows clip_top .. clip_bottom, all inclusive) and the logical
// screen; 1 when no pixel lies inside. One Map Mask write per plane.
enum { MX_FLIP_X = 1, MX_FLIP_Y = 2 };
uint16_t mx_put_bitmap_flip(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t flip);
// As mx_put_bitmap_flip with colour 0 transparent.
uint16_t mx_put_masked_bitmap_flip(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap, uint16_t flip);

#ifdef __cplusplus
}
#endif
