#include "display/display_state.h"
#include "draw/clip_area.h"
#include "draw/draw.h"
#include "draw/shapes.h"
#include "draw/row_span.h"
#include "platform/hw.h"
#include "platform/ports.h"

// A polygon's vertices are points of the pixel grid: pixel (x, y) is the square from (x, y) to
// (x + 1, y + 1) and is filled when its centre lies inside by the rule. Row y is sampled at
// y + 1/2, which no vertex shares, so every edge that is not horizontal either crosses the row
// once or not at all (an edge covers rows ymin .. ymax - 1). Where an edge crosses at x, the
// pixels from ceil(x - 1/2) on lie to its right: a span between two crossings a and b fills
// ceil(a - 1/2) .. ceil(b - 1/2) - 1. So a pixel whose centre lies on an edge belongs to the
// polygon on the edge's right, and two polygons that share an edge never both draw a pixel.
//
// Each edge steps down the rows by a fraction kept as whole part and remainder (no division
// per row); its first value needs a 64-bit product, divided by a shift-and-subtract loop once
// per edge (no 64-bit division is linked).

namespace {

struct Edge {
  int32_t y_start;   // the first row drawn with the edge
  int32_t y_end;     // the first row below the edge
  int8_t winding;    // +1 going down, -1 going up
  int32_t x;         // ceil(crossing - 1/2) at the current row, as floor part ...
  int32_t r;         //   ... and remainder r / d, 0 <= r < d
  int32_t d;         // 2 * (ymax - ymin)
  int32_t step, step_r;  // per row: floor(2 dx / d) and the remainder
};

Edge edges[MX_POLYGON_MOST_POINTS];

// floor(n / d) and n - that * d, for d > 0, with no 64-bit division.
void floor_divide(int64_t n, int32_t d, int32_t* q, int32_t* r) {
  const bool negative = n < 0;
  uint64_t u = negative ? static_cast<uint64_t>(-n) : static_cast<uint64_t>(n), quotient = 0, rest = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = rest << 1 | ((u >> bit) & 1);
    quotient <<= 1;
    if (rest >= static_cast<uint64_t>(d)) {
      rest -= static_cast<uint64_t>(d);
      quotient |= 1;
    }
  }
  int64_t qq = static_cast<int64_t>(quotient), rr = static_cast<int64_t>(rest);
  if (negative) {
    qq = -qq;
    rr = -rr;
    if (rr < 0) {
      rr += d;
      --qq;
    }
  }
  *q = static_cast<int32_t>(qq);
  *r = static_cast<int32_t>(rr);
}

// The edge from (xa, ya) to (xb, yb), ya != yb, set up at row `first` (within its rows).
void set_edge(Edge& e, int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t first) {
  e.winding = yb > ya ? 1 : -1;
  if (yb < ya) {
    int32_t t = xa;
    xa = xb;
    xb = t;
    t = ya;
    ya = yb;
    yb = t;
  }
  const int32_t dx = xb - xa, dy = yb - ya;
  e.y_start = first;
  e.y_end = yb;
  e.d = 2 * dy;
  // Crossing at row y: xa + (2 (y - ya) + 1) dx / (2 dy); less 1/2 is (t dx - dy) / (2 dy).
  const int64_t t = 2 * static_cast<int64_t>(first - ya) + 1;
  int32_t q, r;
  floor_divide(t * dx - dy, e.d, &q, &r);
  e.x = xa + q;
  e.r = r;
  floor_divide(2 * static_cast<int64_t>(dx), e.d, &e.step, &e.step_r);
}

inline int32_t crossing_pixel(const Edge& e) { return e.x + (e.r != 0 ? 1 : 0); }

inline void next_row(Edge& e) {
  e.x += e.step;
  e.r += e.step_r;
  if (e.r >= e.d) {
    e.r -= e.d;
    ++e.x;
  }
}

}  // namespace

uint16_t mx_fill_polygon(const int16_t* points, uint16_t count, uint16_t rule, uint16_t page, uint16_t colour) {
  if (count > MX_POLYGON_MOST_POINTS) return MX_POLYGON_TOO_MANY;
  if (count < 3) return 1;
  const ClipArea a = fill_clip_area();
  if (clip_area_empty(a)) return 1;
  int32_t top = points[1], bottom = points[1], left = points[0], right = points[0];
  for (uint16_t i = 1; i < count; ++i) {
    const int32_t x = points[2 * i], y = points[2 * i + 1];
    if (y < top) top = y;
    if (y > bottom) bottom = y;
    if (x < left) left = x;
    if (x > right) right = x;
  }
  // Rows top .. bottom - 1 and pixels left .. right - 1 at most.
  const int32_t first = top > a.top ? top : a.top, last = bottom - 1 < a.bottom ? bottom - 1 : a.bottom;
  if (first > last || right - 1 < a.left || left > a.right) return 1;

  // The edges that reach the rows drawn, each set up at the first row where it is drawn.
  uint16_t n = 0;
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t j = static_cast<uint16_t>(i + 1 == count ? 0 : i + 1);
    const int32_t xa = points[2 * i], ya = points[2 * i + 1], xb = points[2 * j], yb = points[2 * j + 1];
    if (ya == yb) continue;  // a horizontal edge crosses no row's centre line
    const int32_t ymin = ya < yb ? ya : yb, ymax = ya < yb ? yb : ya;
    if (ymax <= first || ymin > last) continue;
    set_edge(edges[n++], xa, ya, xb, yb, ymin > first ? ymin : first);
  }

  const uint16_t bpl = display_state.bytes_per_line;
  const uint8_t c = static_cast<uint8_t>(colour);
  bool drawn = false;
  // The crossings of one row, sorted by pixel, with their windings.
  int32_t xs[MX_POLYGON_MOST_POINTS];
  int8_t ws[MX_POLYGON_MOST_POINTS];
  for (int32_t y = first; y <= last; ++y) {
    uint16_t k = 0;
    for (uint16_t i = 0; i < n; ++i) {
      Edge& e = edges[i];
      if (y < e.y_start || y >= e.y_end) continue;
      const int32_t x = crossing_pixel(e);
      next_row(e);
      uint16_t at = k++;  // insertion: few edges cross a row
      while (at > 0 && xs[at - 1] > x) {
        xs[at] = xs[at - 1];
        ws[at] = ws[at - 1];
        --at;
      }
      xs[at] = x;
      ws[at] = e.winding;
    }
    // Even-odd: inside between the first and second crossing, the third and fourth, ...
    // Non-zero: inside wherever the windings crossed so far do not add up to 0. Neighbouring
    // inside spans are one run: one row of stores.
    int16_t winding = 0;
    bool open = false;
    int32_t run = 0;
    for (uint16_t i = 0; i + 1 < k; ++i) {
      winding = static_cast<int16_t>(winding + ws[i]);
      const bool inside = rule == MX_NON_ZERO ? winding != 0 : (i & 1) == 0;
      if (inside && !open) run = xs[i];
      if (!inside && open && xs[i] > run)
        drawn = fill_row_clipped(run, xs[i] - 1, static_cast<int16_t>(y), a.left, a.right, page, bpl, c, &drawn) || drawn;
      open = inside;
    }
    if (open && xs[k - 1] > run)
      drawn = fill_row_clipped(run, xs[k - 1] - 1, static_cast<int16_t>(y), a.left, a.right, page, bpl, c, &drawn) || drawn;
  }
  return drawn ? 0 : 1;
}
