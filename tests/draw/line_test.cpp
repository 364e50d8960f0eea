// Pixels and lines against plain references: the whole of display memory is compared with a
// model, so a pixel written anywhere else shows too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::DrawTest;
using drawtest::Planes;

struct Point {
  int x, y;
};

// The reference line: for every step t along the longer axis, the pixel nearest the true line
// (at a tie, the one towards the end point), in 64-bit arithmetic.
std::vector<Point> reference_line(int x0, int y0, int x1, int y1) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  std::vector<Point> points;
  if (n == 0) return {{x0, y0}};
  auto nearest = [n](int64_t start, int64_t d, int64_t t) {  // start + round(t * d / n), halves up in |d|
    const int64_t a = std::llabs(d), s = d < 0 ? -1 : 1;
    return static_cast<int>(start + s * ((2 * t * a + n) / (2 * n)));
  };
  for (int64_t t = 0; t <= n; ++t) points.push_back({nearest(x0, dx, t), nearest(y0, dy, t)});
  return points;
}

struct Area {
  int left, top, right, bottom;  // inclusive
  bool inside(const Point& p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

class LineTest : public DrawTest {
 protected:
  // The area a clipped routine may draw in: the rectangle as the fills read it, within the screen.
  Area area() const {
    const DisplayState& d = display_state;
    return {std::max(0, 4 * d.clip_left), std::max<int>(0, d.clip_top), std::min<int>(4 * d.clip_right, d.logical_width) - 1,
            std::min<int>(d.clip_bottom, d.max_height) - 1};
  }

  // Draws the line, checks memory against the reference's pixels inside the area, the result,
  // the register state, and that a rejected line touched no port.
  void check_line(int x0, int y0, int x1, int y1, uint16_t page, uint8_t colour) {
    SCOPED_TRACE(::testing::Message() << "line (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ") page " << page);
    Planes want = snapshot();
    bool any = false;
    const Area a = area();
    for (const Point& p : reference_line(x0, y0, x1, y1)) {
      if (!a.inside(p)) continue;
      want.pixel(page, bpl(), p.x, p.y) = colour;
      any = true;
    }
    m().clear_port_log();
    const uint16_t result = mx_line(int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1), page, colour);
    EXPECT_EQ(result, any ? 0 : 1);
    if (!any) {
      EXPECT_TRUE(m().port_log().empty());
    }
    ASSERT_TRUE(matches(want));
    ASSERT_TRUE(registers_at_rest());
  }
};

// Slopes of every octant and lengths 0 to 400, from every x mod 4, on a 640 x 409 screen.
TEST_F(LineTest, EveryOctantAndLengthMatchesTheReference) {
  set_mode(640);
  const int vectors[][2] = {{0, 0},     {1, 0},     {0, 1},     {1, 1},     {2, 1},     {1, 2},     {3, 1},
                            {7, 3},     {3, 7},     {5, 5},     {13, 4},    {4, 13},    {9, 8},     {8, 9},
                            {400, 0},   {0, 400},   {400, 400}, {400, 1},   {1, 400},   {400, 199}, {199, 400},
                            {400, 200}, {400, 201}, {201, 400}, {300, 150}, {150, 299}, {333, 111}, {37, 400}};
  for (const auto& v : vectors) {
    for (int sx : {1, -1}) {
      for (int sy : {1, -1}) {
        for (int p = 0; p < 4; ++p) {
          const int x0 = sx > 0 ? 8 + p : 631 - p, y0 = sy > 0 ? 4 : 404;
          check_line(x0, y0, x0 + sx * v[0], y0 + sy * v[1], 0, uint8_t(40 + p));
        }
      }
    }
  }
}

TEST_F(LineTest, LinesOnAnotherPageUseItsOffset) {
  mx_set_triple_buffer(200);
  for (int p = 0; p < 4; ++p) check_line(10 + p, 5, 200 + p, 190, display_state.hidden_page, 7);
  for (int p = 0; p < 4; ++p) check_line(300 - p, 199, 3 + p, 0, display_state.waiting_page, 9);
}

// Lines across every edge of a clipping rectangle, lines wholly outside, and lines whose ends
// lie far off the screen: exactly the reference's pixels inside are drawn.
TEST_F(LineTest, ClippedLinesKeepTheirPixels) {
  mx_set_clip_rect(10, 20, 30, 120);  // pixels 40 .. 119, lines 20 .. 119
  const int lines[][4] = {
      {20, 60, 140, 60},   {20, 60, 140, 61},    {30, 10, 130, 130},  {130, 10, 30, 130},  {41, 0, 43, 200},
      {39, 20, 39, 119},   {40, 19, 119, 19},    {120, 50, 200, 90},  {0, 0, 39, 200},     {119, 119, 119, 119},
      {119, 120, 119, 120}, {60, 5, 70, 300},    {-30000, -9000, 30000, 9000},            {10, -32768, 90, 32767},
      {-32768, 32767, 32767, -32768},           {100, 100, -100, 40}, {44, 21, 47, 200}, {45, 0, 46, 400},
  };
  for (const auto& l : lines)
    for (int p = 0; p < 4; ++p) check_line(l[0] + p, l[1], l[2] + p, l[3], 0, 12);
}

TEST_F(LineTest, ClippedLinesNeverLeaveTheLogicalScreen) {
  mx_set_triple_buffer(200);                 // clip_bottom stays 819, pages are 200 lines
  mx_set_clip_rect(-50, -50, 500, 2000);     // wider and taller than the screen
  for (int p = 0; p < 4; ++p) {
    check_line(-20 + p, 150, 400 + p, 260, display_state.hidden_page, 5);
    check_line(160 + p, -40, 150 - p, 999, display_state.hidden_page, 6);
    check_line(330 + p, 10, 340 + p, 20, display_state.hidden_page, 7);  // wholly right of the screen
  }
  display_state.clip_left = 30;      // right below left: an empty rectangle draws nothing
  display_state.clip_right = 10;
  check_line(0, 50, 319, 50, 0, 8);
}

// The costs the routines promise: a horizontal line is one fill row, a vertical line one Map
// Mask write, a steep line at most four, a stored byte per column or per line.
TEST_F(LineTest, PortWritesStayWithinTheFewestTheLayoutAllows) {
  struct Case {
    int x0, y0, x1, y1;
    size_t most_map_masks;
    uint64_t stores;
  };
  const Case cases[] = {
      {3, 10, 300, 10, 3, 76},   // columns 0 .. 75: the edges and one repeated store between
      {4, 10, 7, 10, 1, 1},      // one whole column
      {5, 10, 6, 10, 1, 1},      // inside one column
      {6, 3, 6, 180, 1, 178},    // vertical
      {10, 0, 40, 150, 4, 151},  // steep: one pixel a line, plane by plane
      {10, 0, 160, 150, 4, 151}, // the diagonal
      {10, 0, 200, 150, 4, 191}, // between: one store a pixel, plane by plane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line (" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ")");
    m().clear_port_log();
    const uint64_t before = m().video_writes();
    mx_line(int16_t(c.x0), int16_t(c.y0), int16_t(c.x1), int16_t(c.y1), 0, 3);
    EXPECT_LE(port_writes(0x3C5).size(), c.most_map_masks);
    EXPECT_EQ(port_writes().size(), port_writes(0x3C5).size()) << "only the sequencer data port is written";
    EXPECT_EQ(m().video_writes() - before, c.stores);
  }
}

TEST_F(LineTest, HorizontalAndVerticalLinesTakeTheirEndsInEitherOrder) {
  for (int p = 0; p < 4; ++p) {
    Planes want = snapshot();
    for (int x = 17 + p; x <= 250 - p; ++x) want.pixel(0, bpl(), x, 30 + p) = 21;
    for (int y = 40; y <= 160; ++y) want.pixel(0, bpl(), 100 + p, y) = 22;
    EXPECT_EQ(mx_horizontal_line(int16_t(250 - p), int16_t(17 + p), int16_t(30 + p), 0, 21), 0);
    EXPECT_EQ(mx_vertical_line(int16_t(100 + p), 160, 40, 0, 22), 0);
    ASSERT_TRUE(matches(want));
  }
  EXPECT_EQ(mx_horizontal_line(0, 319, 819, 0, 1), 1);  // the line below the last
  EXPECT_EQ(mx_vertical_line(320, 0, 10, 0, 1), 1);           // the column right of the last
}

TEST_F(LineTest, PixelsArePutAndReadBackInTheirPlanes) {
  for (uint16_t page : {uint16_t(0), uint16_t(16000)}) {
    for (int x = 60; x < 68; ++x) {
      Planes want = snapshot();
      want.pixel(page, bpl(), x, 7 + x % 3) = uint8_t(x * 3);
      m().clear_port_log();
      const uint64_t stores = m().video_writes();
      mx_put_pixel(int16_t(x), int16_t(7 + x % 3), page, uint16_t(0x4400 + x * 3));
      ASSERT_TRUE(matches(want)) << "pixel (" << x << ", " << 7 + x % 3 << ") page " << page;
      EXPECT_EQ(port_writes().size(), 1u);  // the Map Mask value only: the index is there already
      EXPECT_EQ(m().video_writes() - stores, 1u);
      EXPECT_EQ(mx_get_pixel(int16_t(x), int16_t(7 + x % 3), page), uint16_t(x * 3));
      EXPECT_EQ(mx_get_pixel(int16_t(x + 1), int16_t(7 + x % 3), page), want.pixel(page, bpl(), x + 1, 7 + x % 3));
      ASSERT_TRUE(registers_at_rest());
    }
  }
}

TEST_F(LineTest, ClippedPixelsStayInsideTheAreaAndTheScreen) {
  mx_set_clip_rect(2, 5, 4, 9);  // pixels 8 .. 15, lines 5 .. 8
  struct Case {
    int x, y;
    bool drawn;
  };
  const Case cases[] = {{8, 5, true},   {15, 8, true},  {7, 5, false},  {16, 5, false},
                        {8, 4, false},  {8, 9, false},  {-1, 6, false}, {12, -3, false}};
  for (const Case& c : cases) {
    Planes want = snapshot();
    if (c.drawn) want.pixel(0, bpl(), c.x, c.y) = 99;
    m().clear_port_log();
    EXPECT_EQ(mx_put_pixel_clipped(int16_t(c.x), int16_t(c.y), 0, 99), c.drawn ? 0 : 1) << c.x << ", " << c.y;
    if (!c.drawn) {
      EXPECT_TRUE(m().port_log().empty());
    }
    ASSERT_TRUE(matches(want)) << c.x << ", " << c.y;
  }
  mx_set_clip_rect(0, 0, 200, 2000);  // past the screen: the screen's edges hold
  EXPECT_EQ(mx_put_pixel_clipped(320, 10, 0, 1), 1);
  EXPECT_EQ(mx_put_pixel_clipped(10, 819, 0, 1), 1);
  EXPECT_EQ(mx_put_pixel_clipped(319, 818, 0, 1), 0);
}

}  // namespace
