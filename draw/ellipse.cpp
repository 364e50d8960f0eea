#include "display/display_state.h"
#include "draw/clip_area.h"
#include "draw/draw.h"
#include "draw/shapes.h"
#include "draw/row_span.h"
#include "platform/hw.h"
#include "platform/ports.h"

// The ellipse inscribed in the rectangle of pixels x0 .. x1 - 1, y0 .. y1 - 1 covers the pixels
// whose centres lie inside it. In coordinates doubled about the rectangle's centre, pixel
// column j is X = 2j - (w - 1) and row i is Y = 2i - (h - 1), and the pixel is inside when
// X^2 h^2 + Y^2 w^2 <= w^2 h^2. Each row is then one span, -X(i) .. X(i), symmetric about the
// centre; X grows from the top row to the middle, so one walk down the half-widths finds every
// row's span with a multiplication or two per step and no division. The products need 64 bits
// (w and h up to 65535).
//
// The outline is the filled ellipse's boundary: the pixels of a row's span that have a
// neighbour above or below outside the shape, and the span's two end pixels. It is therefore
// one pixel thick, closed, and lies exactly on the filled ellipse's edge.

namespace {

struct EllipseRows {
  int32_t x0, y0;     // the rectangle's first pixel
  uint32_t w, h;      // its size, both at least 1
};

// The half-width X of row i (of the right parity, w - 1 mod 2), or -1 when the row holds no
// pixel centre of the ellipse; `x` is the half-width of the row one nearer the edge (a start).
int32_t half_width(const EllipseRows& e, uint32_t i, int32_t x) {
  const int64_t Y = 2 * static_cast<int64_t>(i) - (static_cast<int64_t>(e.h) - 1);
  const uint64_t w2 = static_cast<uint64_t>(e.w) * e.w, h2 = static_cast<uint64_t>(e.h) * e.h;
  const uint64_t room = w2 * (h2 - static_cast<uint64_t>(Y * Y));  // w^2 (h^2 - Y^2) >= X^2 h^2
  if (x < 0) x = static_cast<int32_t>((e.w - 1) & 1) - 2;
  // Widest first: the next candidate; the row's half-width is never below the previous row's.
  while (x + 2 <= static_cast<int32_t>(e.w) - 1 &&
         static_cast<uint64_t>(x + 2) * static_cast<uint64_t>(x + 2) * h2 <= room)
    x += 2;
  return x;
}

// Pixel columns of half-width X: the centre is x0 + (w - 1) / 2 in doubled units.
inline int32_t left_of(const EllipseRows& e, int32_t X) { return e.x0 + ((static_cast<int32_t>(e.w) - 1 - X) >> 1); }
inline int32_t right_of(const EllipseRows& e, int32_t X) { return e.x0 + ((static_cast<int32_t>(e.w) - 1 + X) >> 1); }

// Draws the ellipse row by row; rows outside the area are walked (for the half-widths) but not
// drawn. Returns 1 when no pixel was drawn.
uint16_t ellipse(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour, bool filled) {
  if (x1 <= x0 || y1 <= y0) return 1;
  const ClipArea a = fill_clip_area();
  if (clip_area_empty(a) || x1 - 1 < a.left || x0 > a.right || y1 - 1 < a.top || y0 > a.bottom) return 1;
  const EllipseRows e = {x0, y0, static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0)};
  const uint16_t bpl = display_state.bytes_per_line;
  const uint8_t c = static_cast<uint8_t>(colour);

  bool drawn = false;
  auto draw = [&](int32_t y, int32_t xl, int32_t xr) {
    if (y < a.top || y > a.bottom) return;
    drawn = fill_row_clipped(xl, xr, static_cast<int16_t>(y), a.left, a.right, page, bpl, c, &drawn) || drawn;
  };
  // Rows i and h - 1 - i share their half-width, which grows towards the middle, so of a row's
  // two neighbours the one nearer the edge is the narrower (in the middle, both are).
  const uint32_t half = (e.h + 1) / 2;
  int32_t outer = -1;
  for (uint32_t i = 0; i < half; ++i) {
    const int32_t here = half_width(e, i, outer);
    if (here >= 0) {
      const int32_t top = e.y0 + static_cast<int32_t>(i), bottom = e.y0 + static_cast<int32_t>(e.h - 1 - i);
      int32_t from = here;  // the outline: the half-widths beyond the narrower neighbour's
      if (filled || outer < 0) from = -here;
      else if (outer + 2 <= here) from = outer + 2;
      auto row = [&](int32_t y) {
        if (from <= 0) {
          draw(y, left_of(e, here), right_of(e, here));
        } else {
          draw(y, left_of(e, here), left_of(e, from));
          draw(y, right_of(e, from), right_of(e, here));
        }
      };
      row(top);
      if (bottom != top) row(bottom);
    }
    outer = here;
  }
  return drawn ? 0 : 1;
}

}  // namespace

uint16_t mx_ellipse(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour) {
  return ellipse(x0, y0, x1, y1, page, colour, false);
}

uint16_t mx_filled_ellipse(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour) {
  return ellipse(x0, y0, x1, y1, page, colour, true);
}
