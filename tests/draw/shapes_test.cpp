// Ellipses, polygons, the flood fill and mirrored bitmaps against plain references: each pixel
// decided on its own (inside the ellipse, inside the polygon by its rule, reached by a search
// through 4-neighbours), and the whole of display memory compared with the model, so that a
// pixel written outside the shape or outside the clipping area shows too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::Bitmap;
using drawtest::DrawTest;
using drawtest::Planes;

struct Area {
  int left, top, right, bottom;  // inclusive
  bool inside(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Pixel (x, y) inside the ellipse inscribed in x0 .. x1 - 1, y0 .. y1 - 1: its centre, in
// coordinates doubled about the rectangle's centre, satisfies X^2 h^2 + Y^2 w^2 <= w^2 h^2.
bool in_ellipse(int x0, int y0, int x1, int y1, int x, int y) {
  const int64_t w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || x < x0 || x >= x1 || y < y0 || y >= y1) return false;
  const int64_t X = 2 * (x - x0) - (w - 1), Y = 2 * (y - y0) - (h - 1);
  return X * X * h * h + Y * Y * w * w <= w * w * h * h;
}

// Pixel (x, y) inside the polygon: the crossings at or left of its centre, counted or wound.
bool in_polygon(const std::vector<int>& p, int rule, int x, int y) {
  const size_t n = p.size() / 2;
  int crossings = 0, winding = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    int64_t xa = p[2 * i], ya = p[2 * i + 1], xb = p[2 * j], yb = p[2 * j + 1];
    if (ya == yb) continue;
    const int dir = yb > ya ? 1 : -1;
    if (yb < ya) {
      std::swap(xa, xb);
      std::swap(ya, yb);
    }
    if (y < ya || y >= yb) continue;
    // xa + (2y + 1 - 2ya) (xb - xa) / (2 (yb - ya)) <= (2x + 1) / 2, times 2 (yb - ya) > 0.
    if (2 * xa * (yb - ya) + (2 * y + 1 - 2 * ya) * (xb - xa) <= (2 * x + 1) * (yb - ya)) {
      ++crossings;
      winding += dir;
    }
  }
  return rule == MX_NON_ZERO ? winding != 0 : (crossings & 1) != 0;
}

class ShapesTest : public DrawTest {
 protected:
  // Where the fills, lines and shapes may draw: the rectangle as the fills read it, on the screen.
  Area fill_area() const {
    const DisplayState& d = display_state;
    return {std::max(0, 4 * d.clip_left), std::max<int>(0, d.clip_top), std::min<int>(4 * d.clip_right, d.logical_width) - 1,
            std::min<int>(d.clip_bottom, d.max_height) - 1};
  }
  // As the bitmap puts read it: right and bottom inclusive.
  Area put_area() const {
    const DisplayState& d = display_state;
    return {std::max(0, 4 * d.clip_left), std::max<int>(0, d.clip_top), std::min<int>(4 * d.clip_right + 3, d.logical_width - 1),
            std::min<int>(d.clip_bottom, d.max_height - 1)};
  }

  // Paints into the model every pixel of the box that `in` accepts and the area holds; true when any.
  template <typename In>
  bool paint(Planes& want, const Area& a, int x0, int y0, int x1, int y1, uint8_t colour, In in) {
    bool any = false;
    for (int y = std::max(y0, a.top); y <= std::min(y1, a.bottom); ++y)
      for (int x = std::max(x0, a.left); x <= std::min(x1, a.right); ++x)
        if (in(x, y)) {
          want.pixel(0, bpl(), x, y) = colour;
          any = true;
        }
    return any;
  }

  void check_ellipse(int x0, int y0, int x1, int y1, bool filled) {
    SCOPED_TRACE(::testing::Message() << (filled ? "filled " : "outline ") << "(" << x0 << ", " << y0 << ", " << x1 << ", " << y1 << ")");
    Planes want = snapshot();
    auto inside = [&](int x, int y) { return in_ellipse(x0, y0, x1, y1, x, y); };
    const bool any = paint(want, fill_area(), x0, y0, x1 - 1, y1 - 1, 77, [&](int x, int y) {
      if (!inside(x, y)) return false;
      return filled || !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
    });
    m().clear_port_log();
    const uint16_t r = filled ? mx_filled_ellipse(int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1), 0, 77)
                              : mx_ellipse(int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1), 0, 77);
    EXPECT_EQ(r, any ? 0 : 1);
    if (!any) EXPECT_TRUE(m().port_log().empty());
    ASSERT_TRUE(matches(want));
    ASSERT_TRUE(registers_at_rest());
  }

  void check_polygon(const std::vector<int>& p, int rule, uint8_t colour = 99) {
    SCOPED_TRACE(::testing::Message() << "polygon of " << p.size() / 2 << " points from (" << p[0] << ", " << p[1] << "), rule " << rule);
    Planes want = snapshot();
    int x0 = p[0], x1 = p[0], y0 = p[1], y1 = p[1];
    for (size_t i = 0; i < p.size(); i += 2) {
      x0 = std::min(x0, p[i]), x1 = std::max(x1, p[i]);
      y0 = std::min(y0, p[i + 1]), y1 = std::max(y1, p[i + 1]);
    }
    const bool any = paint(want, fill_area(), x0, y0, x1, y1, colour, [&](int x, int y) { return in_polygon(p, rule, x, y); });
    std::vector<int16_t> points(p.begin(), p.end());
    m().clear_port_log();
    EXPECT_EQ(mx_fill_polygon(points.data(), uint16_t(p.size() / 2), uint16_t(rule), 0, colour), any ? 0 : 1);
    if (!any) EXPECT_TRUE(m().port_log().empty());
    ASSERT_TRUE(matches(want));
    ASSERT_TRUE(registers_at_rest());
  }
};

// The clipping rectangles the shapes meet: the whole screen, and a window that each shape below
// crosses at its left, right, top and bottom edge.
const int16_t kClips[][4] = {{0, 0, 80, 200}, {10, 30, 60, 150}};

TEST_F(ShapesTest, EllipsesMatchThePixelCentreReferenceAtEveryPhaseAndEdge) {
  const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 10}, {3, 3}, {4, 4}, {5, 5}, {9, 4}, {32, 32}, {33, 17}, {100, 61}};
  for (const auto& c : kClips) {
    mx_set_clip_rect(c[0], c[1], c[2], c[3]);
    for (const auto& s : sizes)
      for (int phase = 0; phase < 4; ++phase)
        // Inside, and across the window's left, right, top and bottom edges.
        for (const auto& at : {std::pair{100, 80}, std::pair{36, 60}, std::pair{236, 60}, std::pair{120, 26}, std::pair{120, 146}}) {
          const int x = at.first + phase, y = at.second;
          check_ellipse(x - s[0] / 2, y - s[1] / 2, x - s[0] / 2 + s[0], y - s[1] / 2 + s[1], true);
          check_ellipse(x - s[0] / 2, y - s[1] / 2, x - s[0] / 2 + s[0], y - s[1] / 2 + s[1], false);
        }
  }
  // Past the screen's edges, and wholly outside (nothing touched, result 1), and empty.
  mx_set_clip_rect(0, 0, 80, 200);
  for (const auto& r : std::vector<std::array<int, 4>>{{-50, -30, 40, 30}, {290, 180, 400, 260}, {-20, 10, -1, 40}, {5, 200, 30, 230}, {5, 5, 5, 30}}) {
    check_ellipse(r[0], r[1], r[2], r[3], true);
    check_ellipse(r[0], r[1], r[2], r[3], false);
  }
}

TEST_F(ShapesTest, PolygonsMatchTheRuleAtEveryPhaseAndEdge) {
  // A triangle, a concave arrow, a self-crossing star (whose middle the rules decide apart), a
  // bow tie, a thin sliver and a polygon with horizontal and vertical edges.
  const std::vector<std::vector<int>> shapes = {
      {0, 0, 37, 5, 11, 29},
      {0, 10, 20, 0, 40, 10, 30, 10, 30, 40, 10, 40, 10, 10},
      {20, 0, 32, 38, 0, 14, 40, 14, 8, 38},
      {0, 0, 30, 20, 30, 0, 0, 20},
      {0, 0, 60, 3, 0, 5},
      {0, 0, 16, 0, 16, 8, 8, 8, 8, 24, 0, 24},
  };
  for (const auto& c : kClips) {
    mx_set_clip_rect(c[0], c[1], c[2], c[3]);
    for (const auto& shape : shapes)
      for (int phase = 0; phase < 4; ++phase)
        for (const auto& at : {std::pair{100, 80}, std::pair{25, 60}, std::pair{225, 60}, std::pair{120, 15}, std::pair{120, 135}})
          for (int rule : {MX_EVEN_ODD, MX_NON_ZERO}) {
            std::vector<int> p = shape;
            for (size_t i = 0; i < p.size(); i += 2) p[i] += at.first + phase, p[i + 1] += at.second;
            check_polygon(p, rule);
          }
  }
  mx_set_clip_rect(0, 0, 80, 200);
  check_polygon({-30000, -20000, 30000, 100, -100, 30000}, MX_EVEN_ODD);  // far past every edge
  check_polygon({-40, -40, -1, -40, -1, 300}, MX_EVEN_ODD);               // wholly left: result 1
  check_polygon({10, 10, 50, 10, 90, 10}, MX_NON_ZERO);                  // no area
}

// The rectangle as a polygon is the rectangle's fill; two polygons that share edges (a square cut
// along a diagonal, its lower half along a vertical) cover it with every pixel drawn exactly once.
TEST_F(ShapesTest, SharedEdgesAreDrawnOnce) {
  clear_planes();
  mx_fill_rect(13, 7, 58, 40, 0, 9);
  const Planes rect = snapshot();
  clear_planes();
  const int16_t box[] = {13, 7, 58, 7, 58, 40, 13, 40};
  mx_fill_polygon(box, 4, MX_EVEN_ODD, 0, 9);
  ASSERT_TRUE(matches(rect));

  // Each piece is drawn into memory of its own, then the pieces are counted pixel by pixel.
  const std::vector<std::vector<int16_t>> pieces = {
      {13, 7, 58, 7, 13, 40}, {58, 7, 58, 40, 43, 40, 43, 18}, {13, 40, 43, 18, 43, 40}};
  std::vector<int> drawn(320 * 200, 0);
  for (const auto& piece : pieces) {
    clear_planes();
    mx_fill_polygon(piece.data(), uint16_t(piece.size() / 2), MX_NON_ZERO, 0, 1);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) drawn[y * 320 + x] += pixel(0, x, y);
  }
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool in = x >= 13 && x < 58 && y >= 7 && y < 40;
      ASSERT_EQ(drawn[y * 320 + x], in ? 1 : 0) << "pixel (" << x << ", " << y << ")";
    }
}

TEST_F(ShapesTest, TooManyPointsIsRefusedUntouched) {
  std::vector<int16_t> many(2 * (MX_POLYGON_MOST_POINTS + 1));
  for (size_t i = 0; i < many.size(); i += 2) many[i] = int16_t(i), many[i + 1] = int16_t(i % 4 ? 50 : 0);
  m().clear_port_log();
  EXPECT_EQ(mx_fill_polygon(many.data(), MX_POLYGON_MOST_POINTS + 1, MX_EVEN_ODD, 0, 3), MX_POLYGON_TOO_MANY);
  EXPECT_TRUE(m().port_log().empty());
}

class FloodFillTest : public ShapesTest {
 protected:
  // The reference: every pixel reached from the seed through 4-neighbours of the seed's colour
  // inside the area.
  void check_fill(int x, int y, uint8_t colour, uint16_t stack_size, uint16_t want_result) {
    SCOPED_TRACE(::testing::Message() << "fill from (" << x << ", " << y << ") with a stack of " << stack_size);
    Planes want = snapshot();
    const Area a = fill_area();
    if (want_result == 0 && a.inside(x, y)) {
      const uint8_t target = want.pixel(0, bpl(), x, y);
      std::deque<std::pair<int, int>> q{{x, y}};
      std::vector<bool> seen(size_t(4) * bpl() * display_state.max_height, false);
      while (!q.empty() && target != colour) {
        auto [px, py] = q.front();
        q.pop_front();
        if (!a.inside(px, py) || seen[py * 4 * bpl() + px] || want.pixel(0, bpl(), px, py) != target) continue;
        seen[py * 4 * bpl() + px] = true;
        want.pixel(0, bpl(), px, py) = colour;
        q.insert(q.end(), {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}});
      }
    }
    std::vector<FloodSeed> stack(stack_size);
    m().clear_port_log();
    EXPECT_EQ(mx_flood_fill(int16_t(x), int16_t(y), 0, colour, stack.data(), stack_size), want_result);
    if (want_result == 1) EXPECT_TRUE(m().port_log().empty());
    if (want_result != MX_FILL_OVERFLOW) ASSERT_TRUE(matches(want));
    const sim::VgaRegisters& r = m().vga().regs();
    EXPECT_EQ(r.seq_index, 0x02);
    EXPECT_EQ(r.gc[8], 0xFF);
  }

  // A maze of walls (colour 1) on colour 0: rings with gaps, a comb, and islands.
  void draw_maze() {
    clear_planes();
    for (int i = 0; i < 6; ++i) {
      const int16_t o = int16_t(10 + 12 * i);
      mx_fill_rect(o, o, int16_t(300 - o), int16_t(o + 2), 0, 1);
      mx_fill_rect(o, int16_t(190 - o), int16_t(300 - o), int16_t(192 - o), 0, 1);
      mx_fill_rect(o, o, int16_t(o + 2), int16_t(192 - o), 0, 1);
      mx_fill_rect(int16_t(298 - o), o, int16_t(300 - o), int16_t(192 - o), 0, 1);
      mx_fill_rect(int16_t(o + 20 + 17 * i), o, int16_t(o + 23 + 17 * i), int16_t(o + 2), 0, 0);  // a gap
    }
    for (int16_t x = 103; x < 200; x += 6) mx_fill_rect(x, 85, int16_t(x + 3), 118, 0, 1);  // a comb
    for (int16_t x = 5; x < 315; x += 9) mx_fill_rect(x, 195, int16_t(x + 3), 198, 0, 2);   // islands
    // A diamond of diagonal lines: a wall for a 4-connected fill, none for an 8-connected one.
    mx_line(240, 100, 255, 115, 0, 3);
    mx_line(255, 115, 240, 130, 0, 3);
    mx_line(240, 130, 225, 115, 0, 3);
    mx_line(225, 115, 240, 100, 0, 3);
  }
};

TEST_F(FloodFillTest, FillsExactlyTheFourConnectedRegionInsideTheClip) {
  draw_maze();
  check_fill(0, 0, 7, 400, 0);       // the outside, round every ring through the gaps
  check_fill(150, 100, 8, 400, 0);   // the centre, comb included
  check_fill(12, 12, 9, 400, 0);     // a wall (colour 1): the wall's own ring
  check_fill(240, 115, 10, 400, 0);  // inside the diamond: its wall holds
  check_fill(248, 107, 10, 400, 0);  // the wall's pixels touch only at corners: one alone
  check_fill(150, 100, 8, 400, 0);   // its own colour already: nothing changes
  for (int phase = 0; phase < 4; ++phase) {
    draw_maze();
    // A window cutting the maze at every edge, its left at each x mod 4 (the window's columns
    // start at multiples of 4, so the seed's region meets it at each phase).
    mx_set_clip_rect(int16_t(3 + phase), 20, 70, 170);
    check_fill(40 + phase, 80, 11, 400, 0);
    check_fill(200, 60, 12, 400, 0);
  }
  mx_set_clip_rect(10, 20, 70, 170);
  check_fill(39, 19, 5, 400, 1);    // above the window
  check_fill(280, 100, 5, 400, 1);  // right of it
}

TEST_F(FloodFillTest, AFullStackStopsWithAnError) {
  draw_maze();
  check_fill(150, 100, 8, 3, MX_FILL_OVERFLOW);  // the comb's teeth need a seed each
  check_fill(0, 0, 8, 0, MX_FILL_OVERFLOW);
}

// A row of the area wider than the fill's row buffer (a logical line of more than 2048 pixels,
// which only mx_set_logical_width makes): refused untouched; cut by the clipping rectangle, done.
TEST_F(FloodFillTest, ARowWiderThan2048PixelsIsRefusedUntouched) {
  mx_set_logical_width(4096);
  clear_planes();
  m().clear_port_log();
  FloodSeed stack[16];
  EXPECT_EQ(mx_flood_fill(10, 10, 0, 5, stack, 16), MX_FILL_TOO_WIDE);
  EXPECT_TRUE(m().port_log().empty());
  mx_set_clip_rect(0, 0, 512, 20);
  EXPECT_EQ(mx_flood_fill(10, 10, 0, 5, stack, 16), 0);
  EXPECT_EQ(pixel(0, 2047, 19), 5);
  EXPECT_EQ(pixel(0, 2048, 19), 0);
}

// Mirrored bitmaps against the model, at every x mod 4, across each edge of the window, opaque
// and transparent, each way of mirroring.
TEST_F(ShapesTest, FlippedBitmapsMatchTheModelAtEveryPhaseAndEdge) {
  for (const auto& size : {std::pair{3, 5}, std::pair{1, 1}, std::pair{6, 20}}) {
    Bitmap b = Bitmap::random(uint8_t(size.first), uint8_t(size.second), 3);
    for (const auto& c : kClips) {
      mx_set_clip_rect(c[0], c[1], c[2], c[3]);
      const Area a = put_area();
      for (int flip = 0; flip < 4; ++flip)
        for (bool masked : {false, true})
          for (int phase = 0; phase < 4; ++phase)
            for (const auto& at : {std::pair{100, 80}, std::pair{30, 60}, std::pair{238, 60}, std::pair{120, 22}, std::pair{120, 145},
                                   std::pair{-9, -3}, std::pair{310, 190}, std::pair{-40, 0}}) {
              const int x = at.first + phase, y = at.second;
              SCOPED_TRACE(::testing::Message() << "flip " << flip << (masked ? " masked" : " opaque") << " at (" << x << ", " << y << ")");
              Planes want = snapshot();
              bool any = false;
              for (int r = 0; r < b.h(); ++r)
                for (int bx = 0; bx < 4 * b.w(); ++bx) {
                  const int px = x + (flip & MX_FLIP_X ? 4 * b.w() - 1 - bx : bx), py = y + (flip & MX_FLIP_Y ? b.h() - 1 - r : r);
                  if (!a.inside(px, py)) continue;
                  any = true;
                  if (!masked || b.at(bx, r) != 0) want.pixel(0, bpl(), px, py) = b.at(bx, r);
                }
              m().clear_port_log();
              const uint16_t result = masked ? mx_put_masked_bitmap_flip(int16_t(x), int16_t(y), 0, b.get(), uint16_t(flip))
                                             : mx_put_bitmap_flip(int16_t(x), int16_t(y), 0, b.get(), uint16_t(flip));
              EXPECT_EQ(result, any ? 0 : 1);
              if (!any) EXPECT_TRUE(m().port_log().empty());
              ASSERT_TRUE(matches(want));
              ASSERT_TRUE(registers_at_rest());
            }
    }
  }
}

}  // namespace
