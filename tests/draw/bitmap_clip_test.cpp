// Clipped planar bitmap puts: inclusive clipping bounds, one cut edge per axis, whole columns.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::Bitmap;
using drawtest::DrawTest;
using drawtest::Planes;

enum Axes { kX = 1, kY = 2 };

struct Routine {
  const char* name;
  uint16_t (*put)(int16_t, int16_t, uint16_t, const PlanarBitmap*);
  int axes;
  bool masked;
};

const Routine kRoutines[] = {
    {"mx_put_bitmap_clip_x", mx_put_bitmap_clip_x, kX, false},
    {"mx_put_bitmap_clip_y", mx_put_bitmap_clip_y, kY, false},
    {"mx_put_bitmap_clip_xy", mx_put_bitmap_clip_xy, kX | kY, false},
    {"mx_put_masked_bitmap_clip_x", mx_put_masked_bitmap_clip_x, kX, true},
    {"mx_put_masked_bitmap_clip_y", mx_put_masked_bitmap_clip_y, kY, true},
    {"mx_put_masked_bitmap_clip_xy", mx_put_masked_bitmap_clip_xy, kX | kY, true},
};

struct Clip {
  int left, top, right, bottom;  // columns and lines, all inclusive
};

// The reference clipped put, pixel by pixel: what the unclipped put draws, kept where its column
// and line lie inside the clipping rectangle and on the logical screen (columns 0 .. bpl - 1,
// lines 0 .. max_height - 1), a bound beyond the screen counting as its edge. An axis whose first
// edge (top, left) cuts the bitmap is not tested against the rectangle's second edge, only the
// screen's, and the left rejection looks at the first column only. Returns true when the put
// should be rejected.
bool clip_model(Planes& p, uint16_t page, uint16_t bpl, int x, int y, const Bitmap& b, const Routine& rt, Clip c) {
  const int last_column = bpl - 1, last_line = display_state.max_height - 1;
  c = {std::clamp(c.left, 0, last_column + 1), std::clamp(c.top, 0, last_line + 1), std::min(c.right, last_column),
       std::min(c.bottom, last_line)};
  const int col0 = x >> 2;
  bool top_cut = false, left_cut = false;
  if (rt.axes & kY) {
    if (y < c.top) {
      if (c.top - y >= b.h() || c.top > last_line) return true;
      top_cut = true;
    } else if (y > c.bottom) {
      return true;
    }
  }
  if (rt.axes & kX) {
    if (col0 < c.left) {
      if (c.left - col0 >= b.w() || c.left > last_column) return true;
      left_cut = true;
    } else if (col0 > c.right) {
      return true;
    }
  }
  for (int r = 0; r < b.h(); ++r) {
    const int py = y + r;
    if ((rt.axes & kY) && (top_cut ? py < c.top || py > last_line : py > c.bottom)) continue;
    for (int bx = 0; bx < 4 * b.w(); ++bx) {
      const int px = x + bx, column = px >> 2;
      if ((rt.axes & kX) && (left_cut ? column < c.left || column > last_column : column > c.right)) continue;
      const uint8_t colour = b.at(bx, r);
      if (rt.masked && colour == 0) continue;
      p.pixel(page, bpl, px, py) = colour;
    }
  }
  return false;
}

class ClippedPut : public DrawTest {
 protected:
  // Puts b at (x, y) with the routine and checks the whole of display memory, the result, the
  // register state and, for a rejection, that no port was touched.
  void check(const Routine& rt, int16_t x, int16_t y, uint16_t page, Bitmap& b, Clip c, Planes& model) {
    const bool reject = clip_model(model, page, bpl(), x, y, b, rt, c);
    m().clear_port_log();
    const uint64_t writes = m().video_writes();
    const uint16_t result = rt.put(x, y, page, b.get());
    SCOPED_TRACE(::testing::Message() << rt.name << " at (" << x << ", " << y << ") page " << page << " bitmap "
                                      << b.w() << " x " << b.h());
    ASSERT_EQ(result, reject ? 1 : 0);
    ASSERT_TRUE(matches(model));
    if (reject) {
      ASSERT_TRUE(m().port_log().empty());
      ASSERT_EQ(m().video_writes(), writes);
    } else {
      ASSERT_TRUE(registers_at_rest());
      ASSERT_EQ(port_writes(0x3C4).size(), 1u);
      ASSERT_EQ(port_writes(0x3C5).size(), 4u);
    }
  }
  void sweep(const Routine& rt, Bitmap& b, Clip c, uint16_t page) {
    Planes model = snapshot();
    const int x_first = (rt.axes & kX) ? -40 : 0;
    for (int x = x_first; x <= 330; ++x) {
      check(rt, int16_t(x), 50, page, b, c, model);
      if (HasFatalFailure()) return;
    }
    for (int y = -40; y <= 240; ++y) {
      for (int x : {x_first + 3, 41, 297}) {
        check(rt, int16_t(x), int16_t(y), page, b, c, model);
        if (HasFatalFailure()) return;
      }
    }
  }
};

TEST_F(ClippedPut, EveryRoutineMatchesTheModelOnTheFullScreenClip) {
  mx_set_clip_rect(0, 0, 79, 199);
  const Clip c{0, 0, 79, 199};
  for (const Routine& rt : kRoutines) {
    for (auto [w, h] : {std::pair<uint8_t, uint8_t>{8, 32}, {3, 5}, {1, 2}}) {
      Bitmap b = Bitmap::random(w, h, w * 31 + h);
      sweep(rt, b, c, 0);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(ClippedPut, EveryRoutineMatchesTheModelInsideASmallerClip) {
  mx_set_clip_rect(10, 20, 30, 60);  // x 40 .. 123, lines 20 .. 60
  const Clip c{10, 20, 30, 60};
  for (const Routine& rt : kRoutines) {
    for (auto [w, h] : {std::pair<uint8_t, uint8_t>{5, 9}, {2, 3}}) {
      Bitmap b = Bitmap::random(w, h, w * 13 + h);
      sweep(rt, b, c, 16000);
      if (HasFatalFailure()) return;
    }
  }
}

// The cases worked out by hand for an 8-column, 32-line bitmap with the clipping rectangle
// columns 0 .. 79 and lines 0 .. 199: which bitmap pixel columns and rows appear.
struct HandCase {
  int16_t x, y;
  bool rejected;
  int bx0, bx1, r0, r1;  // drawn bitmap pixel columns bx0 .. bx1 and rows r0 .. r1
};

const HandCase kHandCases[] = {
    {-5, 10, false, 5, 31, 0, 31},   {-32, 10, true, 0, 0, 0, 0},    {-31, 10, true, 0, 0, 0, 0},
    {300, 10, false, 0, 19, 0, 31},  {301, 10, false, 0, 18, 0, 31}, {320, 10, true, 0, 0, 0, 0},
    {0, 190, false, 0, 31, 0, 9},    {0, 168, false, 0, 31, 0, 31},  {0, 167, false, 0, 31, 0, 31},
    {0, 200, true, 0, 0, 0, 0},      {0, -5, false, 0, 31, 5, 31},   {0, -32, true, 0, 0, 0, 0},
    {316, 10, false, 0, 3, 0, 31},   {317, 10, false, 0, 2, 0, 31},
};

TEST_F(ClippedPut, HandWorkedCasesOfTheBothWaysPuts) {
  mx_set_clip_rect(0, 0, 79, 199);
  Bitmap b = Bitmap::random(8, 32, 4);
  for (size_t i = 2; i < b.bytes.size(); ++i) b.bytes[i] |= 0x80;  // no transparent pixels
  for (auto put : {mx_put_bitmap_clip_xy, mx_put_masked_bitmap_clip_xy}) {
    for (const HandCase& h : kHandCases) {
      scramble(h.x + 1000);
      Planes want = snapshot();
      for (int r = h.r0; r <= h.r1 && !h.rejected; ++r)
        for (int bx = h.bx0; bx <= h.bx1; ++bx) want.pixel(0, 80, h.x + bx, h.y + r) = b.at(bx, r);
      EXPECT_EQ(put(h.x, h.y, 0, b.get()), h.rejected ? 1 : 0) << h.x << ", " << h.y;
      EXPECT_TRUE(matches(want)) << h.x << ", " << h.y;
    }
  }
}

TEST_F(ClippedPut, TheBottomEdgeIsNotAppliedOnceTheTopEdgeHasCut) {
  mx_set_clip_rect(0, 10, 79, 20);
  Bitmap b = Bitmap::random(8, 32, 9);
  for (size_t i = 2; i < b.bytes.size(); ++i) b.bytes[i] |= 1;
  Planes want = snapshot();
  for (int r = 5; r < 32; ++r)
    for (int bx = 0; bx < 32; ++bx) want.pixel(0, 80, bx, 5 + r) = b.at(bx, r);  // lines 10 .. 36
  EXPECT_EQ(mx_put_bitmap_clip_xy(0, 5, 0, b.get()), 0);
  EXPECT_TRUE(matches(want));
}

// The clipping rectangle after a mode set lies one past the last column and line, and buffering
// does not lower its bottom: read as inclusive bounds they reach the next line's first column,
// the waiting page and round the end of the plane. The puts stay on the logical screen.
TEST_F(ClippedPut, NeverLeaveTheLogicalScreen) {
  Bitmap wide = Bitmap::random(8, 1, 21), square = Bitmap::random(8, 8, 22);
  for (size_t i = 2; i < wide.bytes.size(); ++i) wide.bytes[i] |= 0x80;
  for (size_t i = 2; i < square.bytes.size(); ++i) square.bytes[i] |= 0x80;

  // One page of 819 lines: at the right edge, and on the last lines of the plane.
  Planes want = snapshot();
  for (int bx = 0; bx < 4; ++bx) want.pixel(0, 80, 316 + bx, 10) = wide.at(bx, 0);
  EXPECT_EQ(mx_put_bitmap_clip_xy(316, 10, 0, wide.get()), 0);
  EXPECT_TRUE(matches(want));
  for (int r = 0; r < 4; ++r)
    for (int bx = 0; bx < 32; ++bx) want.pixel(0, 80, 64 + bx, 815 + r) = square.at(bx, r);
  EXPECT_EQ(mx_put_bitmap_clip_xy(64, 815, 0, square.get()), 0);
  EXPECT_TRUE(matches(want));

  // The hidden one of three pages of 200 lines, at every x mod 4, with the default rectangle,
  // with one that reaches past the screen on every side, and with one whose top and left edges
  // cut bitmaps that then run past the screen's bottom and right edges.
  mx_set_triple_buffer(200);
  const uint16_t page = display_state.hidden_page;
  for (Clip c : {Clip{0, 0, 80, 819}, Clip{-3, -7, 95, 300}, Clip{77, 185, 78, 819}}) {
    mx_set_clip_rect(static_cast<int16_t>(c.left), static_cast<int16_t>(c.top), static_cast<int16_t>(c.right), static_cast<int16_t>(c.bottom));
    for (const Routine& rt : kRoutines) {
      Bitmap b = Bitmap::random(5, 40, 23);
      Planes model = snapshot();
      for (int y : {-45, -20, 150, 165, 190, 199, 200})
        for (int x = (rt.axes & kX) ? -24 : 0; x <= 330; x += (x > -5 && x < 5) || x > 290 ? 1 : 7) {
          check(rt, static_cast<int16_t>(x), static_cast<int16_t>(y), page, b, c, model);
          if (HasFatalFailure()) return;
        }
    }
  }
}

TEST_F(ClippedPut, TransparentRoutinesNeverWriteUnderColourZero) {
  mx_set_clip_rect(0, 0, 79, 199);
  Bitmap b(2, 2);  // every other pixel transparent
  for (size_t i = 2; i < b.bytes.size(); ++i) b.bytes[i] = i % 2 ? 0 : 0x3C;
  for (const Routine& rt : kRoutines) {
    scramble(2);
    Planes before = snapshot();
    EXPECT_EQ(rt.put(5, 7, 0, b.get()), 0);
    const Planes after = snapshot();
    for (int r = 0; r < 2; ++r)
      for (int bx = 0; bx < 8; ++bx) {
        const uint8_t want = b.at(bx, r) != 0 ? b.at(bx, r) : rt.masked ? before.pixel(0, 80, 5 + bx, 7 + r) : 0;
        EXPECT_EQ(after.pixel(0, 80, 5 + bx, 7 + r), want) << rt.name << " bitmap pixel " << bx;
      }
  }
}

}  // namespace
