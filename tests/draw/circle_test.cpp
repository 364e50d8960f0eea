// Outline and filled circles: the shapes of the small diameters, the d = 32 disc, symmetry, and
// a pixel model of the eight-point walk for every diameter up to 64 at every x mod 4.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::DrawTest;
using drawtest::Planes;
using Pixels = std::set<std::pair<int, int>>;  // (column, row) relative to the square's corner

// The outline from the closed form of the walk: at iteration k (1, 2, ...) with m diagonal steps
// taken before it, t = (k + 1)^2 + m^2 - d (m + 1); the step is diagonal when t >= 0, and the
// walk ends at the first diagonal step with 2k > d + 1 - 2m. Iteration k plots the eight points
// k - 1 pixels along from the four extremes, m pixels in.
Pixels outline_reference(int d) {
  Pixels px;
  const int r = (d - 1) >> 1, s = (d - 1) & 1;
  int m = 0;
  for (int k = 1;; ++k) {
    const int t = (k + 1) * (k + 1) + m * m - d * (m + 1);
    const bool diagonal = t >= 0;
    if (diagonal && 2 * k > d + 1 - 2 * m) break;
    const int i = k - 1;
    for (auto p : {std::pair{r + s + i, m}, {r + s + i, d - 1 - m}, {d - 1 - m, r - i}, {d - 1 - m, r + s + i},
                   {r - i, m}, {r - i, d - 1 - m}, {m, r - i}, {m, r + s + i}})
      px.insert(p);
    if (diagonal) ++m;
  }
  return px;
}

// Every row of the outline filled from its leftmost to its rightmost pixel.
Pixels disc_of(const Pixels& outline) {
  std::map<int, std::pair<int, int>> rows;
  for (auto [cx, cy] : outline) {
    auto it = rows.find(cy);
    if (it == rows.end())
      rows[cy] = {cx, cx};
    else
      it->second = {std::min(it->second.first, cx), std::max(it->second.second, cx)};
  }
  Pixels px;
  for (auto [cy, span] : rows)
    for (int cx = span.first; cx <= span.second; ++cx) px.insert({cx, cy});
  return px;
}

class Circle : public DrawTest {
 protected:
  // The pixels of page 0 that are not 0 after drawing on cleared planes, relative to (x, y).
  Pixels drawn(bool filled, uint16_t x, uint16_t y, uint16_t d) {
    clear_planes();
    if (filled)
      mx_filled_circle(x, y, d, 0x1209, 0);  // only the low byte is the colour
    else
      mx_circle(x, y, d, 0x1209, 0);
    Pixels px;
    for (int p = 0; p < 4; ++p) {
      const uint8_t* plane = m().vga().memory().plane(p);
      for (uint32_t i = 0; i < drawtest::kPlaneBytes; ++i) {
        if (plane[i] == 0) continue;
        EXPECT_EQ(plane[i], 9);
        px.insert({static_cast<int>(i % bpl()) * 4 + p - x, static_cast<int>(i / bpl()) - y});
      }
    }
    return px;
  }
  void expect_model(bool filled, uint16_t x, uint16_t y, uint16_t d, uint16_t page, const Pixels& shape) {
    Planes want = snapshot();
    for (auto [cx, cy] : shape) want.pixel(page, bpl(), x + cx, y + cy) = 0x5A;
    const uint64_t reads = m().video_reads();
    if (filled)
      mx_filled_circle(x, y, d, 0x5A, page);
    else
      mx_circle(x, y, d, 0x5A, page);
    ASSERT_TRUE(matches(want)) << (filled ? "filled" : "outline") << " d " << d << " at (" << x << ", " << y << ")";
    ASSERT_EQ(m().video_reads(), reads);  // never reads display memory
    ASSERT_TRUE(registers_at_rest());
  }
};

Pixels rows_of(std::initializer_list<std::tuple<int, int, int>> spans) {  // row, first column, last column
  Pixels px;
  for (auto [row, c0, c1] : spans)
    for (int c = c0; c <= c1; ++c) px.insert({c, row});
  return px;
}

TEST_F(Circle, SmallDiameters) {
  struct Case {
    uint16_t d;
    Pixels outline;
    size_t filled_count;
  };
  const Case cases[] = {
      {0, {}, 0},
      {1, {{0, 0}}, 1},
      {2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 4},
      {3, {{1, 0}, {0, 1}, {2, 1}, {1, 2}}, 5},
      {4, rows_of({{0, 1, 2}, {3, 1, 2}, {1, 0, 0}, {1, 3, 3}, {2, 0, 0}, {2, 3, 3}}), 12},
      {5, rows_of({{0, 1, 3}, {4, 1, 3}, {1, 0, 0}, {1, 4, 4}, {2, 0, 0}, {2, 4, 4}, {3, 0, 0}, {3, 4, 4}}), 21},
      {7, rows_of({{0, 2, 4}, {6, 2, 4}, {1, 1, 1}, {1, 5, 5}, {5, 1, 1}, {5, 5, 5}, {2, 0, 0}, {2, 6, 6}, {3, 0, 0},
                   {3, 6, 6}, {4, 0, 0}, {4, 6, 6}}),
       37},
  };
  for (const Case& c : cases) {
    for (uint16_t x = 40; x < 44; ++x) {
      EXPECT_EQ(drawn(false, x, 30, c.d), c.outline) << "d " << c.d << " x " << x;
      const Pixels disc = drawn(true, x, 30, c.d);
      EXPECT_EQ(disc.size(), c.filled_count) << "d " << c.d << " x " << x;
      EXPECT_EQ(disc, disc_of(c.outline)) << "d " << c.d << " x " << x;
    }
  }
  // d = 4: the corners of the square stay empty.
  const Pixels disc4 = drawn(true, 40, 30, 4);
  for (auto corner : {std::pair{0, 0}, {3, 0}, {0, 3}, {3, 3}}) EXPECT_EQ(disc4.count(corner), 0u);
}

TEST_F(Circle, ZeroDiameterOnlySelectsTheMapMask) {
  for (bool filled : {false, true}) {
    m().clear_port_log();
    const uint64_t writes = m().video_writes();
    if (filled)
      mx_filled_circle(50, 50, 0, 3, 0);
    else
      mx_circle(50, 50, 0, 3, 0);
    EXPECT_EQ(m().video_writes(), writes);
    auto w = port_writes();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].port, 0x3C4);
    EXPECT_EQ(w[0].value, 0x02);
  }
}

TEST_F(Circle, Diameter32) {
  const Pixels outline = drawn(false, 101, 20, 32);
  EXPECT_EQ(outline.size(), 88u);
  const Pixels disc = drawn(true, 101, 20, 32);
  EXPECT_EQ(disc.size(), 820u);
  const int spans[11][2] = {{11, 20}, {9, 22}, {7, 24}, {6, 25}, {5, 26}, {4, 27}, {3, 28}, {2, 29}, {2, 29}, {1, 30}, {1, 30}};
  Pixels want;
  for (int row = 0; row < 32; ++row) {
    int c0 = 0, c1 = 31;  // rows 11 to 20 are full
    if (row <= 10) c0 = spans[row][0], c1 = spans[row][1];
    if (row >= 21) c0 = spans[31 - row][0], c1 = spans[31 - row][1];
    for (int c = c0; c <= c1; ++c) want.insert({c, row});
  }
  EXPECT_EQ(disc, want);
}

TEST_F(Circle, OutlinesAreSymmetricAndStayInsideTheirSquare) {
  for (uint16_t d = 1; d <= 64; ++d) {
    const Pixels px = drawn(false, 61, 40, d);
    ASSERT_FALSE(px.empty());
    for (auto [cx, cy] : px) {
      ASSERT_TRUE(cx >= 0 && cx < d && cy >= 0 && cy < d) << "d " << d << " (" << cx << ", " << cy << ")";
      ASSERT_TRUE(px.count({d - 1 - cx, cy})) << "left-right, d " << d;
      ASSERT_TRUE(px.count({cx, d - 1 - cy})) << "top-bottom, d " << d;
      ASSERT_TRUE(px.count({cy, cx})) << "diagonal, d " << d;
    }
    // It touches all four sides of the square.
    int min_x = d, max_x = -1, min_y = d, max_y = -1;
    for (auto [cx, cy] : px) min_x = std::min(min_x, cx), max_x = std::max(max_x, cx), min_y = std::min(min_y, cy), max_y = std::max(max_y, cy);
    EXPECT_EQ(min_x, 0);
    EXPECT_EQ(max_x, d - 1);
    EXPECT_EQ(min_y, 0);
    EXPECT_EQ(max_y, d - 1);
  }
}

// Every diameter up to 64 at every x mod 4: the outline is the walk's pixels, and the disc
// covers exactly each outline row from its leftmost to its rightmost pixel.
TEST_F(Circle, EveryDiameterUpTo64MatchesTheModelAtEveryPlanePhase) {
  for (uint16_t d = 0; d <= 64; ++d) {
    const Pixels outline = outline_reference(d);
    const Pixels disc = disc_of(outline);
    for (uint16_t x = 120; x < 124; ++x) {
      expect_model(false, x, 33, d, 0, outline);
      expect_model(true, x, 33, d, 0, disc);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(Circle, WideLayoutsOtherPagesAndWrapAround) {
  const Pixels outline = outline_reference(45), disc = disc_of(outline);
  expect_model(false, 290, 10, 45, 16000, outline);  // runs past the right end into the next line
  expect_model(true, 200, 800, 45, 0, disc);         // runs past FFFFh
  set_mode(640);
  expect_model(true, 517, 70, 45, 0, disc);
  expect_model(false, 3, 300, 45, 0, outline);
}

TEST_F(Circle, PairsShareOneMapMaskWriteAndMasksKeepBothNibbles) {
  const uint64_t writes = m().video_writes();
  mx_circle(77, 40, 50, 1, 0);
  const auto masks = data_port_values();
  EXPECT_EQ(2 * masks.size(), m().video_writes() - writes);  // two stores per Map Mask write
  for (int v : masks) EXPECT_TRUE(v == 0x11 || v == 0x22 || v == 0x44 || v == 0x88) << v;
  m().clear_port_log();
  mx_filled_circle(77, 40, 50, 1, 0);
  for (int v : data_port_values())
    EXPECT_EQ((v >> 4), (v & 0x0F)) << v;  // span masks hold the planes in both halves too
}

}  // namespace
