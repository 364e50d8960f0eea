// Solid and pattern rectangle fills, unclipped and clipped, against a pixel-by-pixel model.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::DrawTest;
using drawtest::Planes;

struct Rect {
  int16_t x0, y0, x1, y1;
};

// The reference fill: every pixel x0..x1-1 of lines y0..y1-1.
void fill_model(Planes& p, uint16_t page, uint16_t bpl, Rect r, uint8_t colour) {
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) p.pixel(page, bpl, x, y) = colour;
}

const uint8_t kPattern[16] = {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 43};

// The reference pattern fill: pixel (x, y) gets pattern byte 4 (y mod 4) + x mod 4, and the
// scratch bytes at FFFCh + r of plane k hold byte 4r + k.
void pattern_model(Planes& p, uint16_t page, uint16_t bpl, Rect r, const uint8_t* pattern) {
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 4; ++k) p.at(k, static_cast<uint16_t>(0xFFFC + row)) = pattern[4 * row + k];
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) p.pixel(page, bpl, x, y) = pattern[4 * (y & 3) + (x & 3)];
}

// Every first column x mod 4 against every width up to four columns and a wide one, on two
// pages, with line counts 1 and 3.
std::vector<Rect> fill_cases() {
  std::vector<Rect> cases;
  for (int x0 = 40; x0 < 48; ++x0)
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 16, 17, 101})
      for (int h : {1, 3}) cases.push_back({int16_t(x0), int16_t(5 + x0 % 3), int16_t(x0 + w), int16_t(5 + x0 % 3 + h)});
  cases.push_back({0, 0, 32, 32});
  cases.push_back({0, 0, 320, 200});
  cases.push_back({-3, 5, 6, 7});    // left of column 0: the end of the line above
  cases.push_back({316, 2, 325, 4}); // past the right end: the start of the next line
  return cases;
}

TEST_F(DrawTest, SolidFillMatchesThePixelModel) {
  for (uint16_t page : {uint16_t(0), uint16_t(16000)}) {
    for (const Rect& r : fill_cases()) {
      Planes want = snapshot();
      fill_model(want, page, bpl(), r, 0xA7);
      mx_fill_rect(r.x0, r.y0, r.x1, r.y1, page, 0x12A7);  // only the low byte is the colour
      ASSERT_TRUE(matches(want)) << "page " << page << " (" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
      ASSERT_TRUE(registers_at_rest());
    }
  }
}

TEST_F(DrawTest, SolidFillWrapsAtTheEndOfThePlane) {
  // Lines 818 and 819 of a 320-wide page: the second starts at 65520 and runs past FFFFh.
  Planes want = snapshot();
  fill_model(want, 0, bpl(), {0, 818, 320, 821}, 0x33);
  mx_fill_rect(0, 818, 320, 821, 0, 0x33);
  EXPECT_TRUE(matches(want));
}

// The Map Mask values of each line show the edge masks: the data port gets left, [0Fh,] right.
struct MaskCase {
  Rect r;
  std::vector<int> per_line;
};

TEST_F(DrawTest, SolidFillEdgeMasksPerLine) {
  const MaskCase cases[] = {
      {{1, 2, 3, 4}, {0x06}},              // one column: both edges in one mask
      {{3, 0, 5, 2}, {0x08, 0x01}},        // two columns, no middle run
      {{4, 0, 8, 1}, {0x0F}},              // one whole column
      {{2, 0, 14, 1}, {0x0C, 0x0F, 0x03}}, // left edge, two whole columns, right edge
      {{0, 0, 8, 3}, {0x0F, 0x0F}},
      {{5, 0, 12, 1}, {0x0E, 0x0F}},
  };
  for (const MaskCase& c : cases) {
    m().clear_port_log();
    mx_fill_rect(c.r.x0, c.r.y0, c.r.x1, c.r.y1, 0, 1);
    std::vector<int> want;
    for (int y = c.r.y0; y < c.r.y1; ++y) want.insert(want.end(), c.per_line.begin(), c.per_line.end());
    EXPECT_EQ(data_port_values(), want) << c.r.x0 << " " << c.r.x1;
    auto index = port_writes(0x3C4);
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].value, 0x02);
    EXPECT_EQ(port_writes().front().port, 0x3C4);  // the index comes before any data
  }
}

TEST_F(DrawTest, EmptyFillsDrawNothingButSelectTheMapMask) {
  for (Rect r : {Rect{7, 7, 7, 9}, Rect{9, 3, 5, 8}, Rect{0, 5, 10, 5}, Rect{0, 6, 10, 2}}) {
    Planes want = snapshot();
    m().clear_port_log();
    uint64_t writes = m().video_writes();
    mx_fill_rect(r.x0, r.y0, r.x1, r.y1, 0, 0xFF);
    EXPECT_TRUE(matches(want));
    EXPECT_EQ(m().video_writes(), writes);
    ASSERT_EQ(port_writes().size(), 1u);
    EXPECT_EQ(port_writes()[0].port, 0x3C4);
  }
}

TEST_F(DrawTest, SolidFillLineCostsAtMostThreePortWritesWhateverItsWidth) {
  for (int w : {1, 2, 3, 5, 9, 40, 150, 300}) {
    m().clear_port_log();
    const int lines = 20;
    mx_fill_rect(3, 10, static_cast<int16_t>(3 + w), 10 + lines, 0, 5);
    const int columns = ((3 + w - 1) >> 2) - 0 + 1;
    const int per_line = std::min(columns, 3);
    EXPECT_EQ(port_writes(0x3C5).size(), size_t(per_line * lines)) << w;
    EXPECT_EQ(port_writes().size(), size_t(1 + per_line * lines)) << w;
  }
}

// Clipping rectangle columns 1 .. 5 (exclusive), lines 10 .. 20 (exclusive).
struct ClipCase {
  Rect r;
  bool rejected;
};

const ClipCase kClipCases[] = {
    {{0, 0, 32, 32}, false},    // cut on all four sides: x 4..19, y 10..19
    {{21, 10, 25, 11}, true},   // right of the rectangle
    {{20, 10, 25, 11}, false},  // starts on the first column outside: empty
    {{0, 0, 4, 10}, false},     // touches the top-left corner: empty
    {{0, 0, 8, 9}, true},       // above
    {{0, 0, 8, 10}, false},     // ends on the top line: empty
    {{0, 21, 8, 30}, true},     // below
    {{0, 20, 8, 30}, false},    // starts on the first line outside: empty
    {{0, 12, 3, 14}, true},     // left
    {{0, 12, 4, 14}, false},    // ends on the left edge: empty
    {{6, 12, 9, 13}, false},    // inside
    {{2, 15, 7, 25}, false},    // cut at the left and the bottom
    {{17, 5, 30, 11}, false},   // cut at the top and the right
};

Rect clipped_area(Rect r) {
  return {std::max<int16_t>(r.x0, 4), std::max<int16_t>(r.y0, 10), std::min<int16_t>(r.x1, 20), std::min<int16_t>(r.y1, 20)};
}

TEST_F(DrawTest, ClipRectangleOrdersItsBoundsAndKeepsTheErrorFlag) {
  display_state.error = 1;
  mx_set_clip_rect(10, 20, 2, 5);
  EXPECT_EQ(display_state.clip_left, 2);
  EXPECT_EQ(display_state.clip_right, 10);
  EXPECT_EQ(display_state.clip_top, 5);
  EXPECT_EQ(display_state.clip_bottom, 20);
  EXPECT_EQ(display_state.error, 1);
  mx_set_clip_rect(-100, 0, 1000, 30000);  // not compared with the screen
  EXPECT_EQ(display_state.clip_left, -100);
  EXPECT_EQ(display_state.clip_bottom, 30000);
}

TEST_F(DrawTest, ClippedSolidFillRightAndBottomAreExclusive) {
  mx_set_clip_rect(1, 10, 5, 20);
  for (const ClipCase& c : kClipCases) {
    Planes want = snapshot();
    if (!c.rejected) fill_model(want, 0, bpl(), clipped_area(c.r), 0x44);
    m().clear_port_log();
    uint16_t result = mx_fill_rect_clipped(c.r.x0, c.r.y0, c.r.x1, c.r.y1, 0, 0x44);
    SCOPED_TRACE(::testing::Message() << "(" << c.r.x0 << ", " << c.r.y0 << ", " << c.r.x1 << ", " << c.r.y1 << ")");
    EXPECT_EQ(result == 1, c.rejected);
    EXPECT_TRUE(matches(want));
    if (c.rejected) {
      EXPECT_TRUE(m().port_log().empty());
    }
    EXPECT_TRUE(registers_at_rest());
  }
}

TEST_F(DrawTest, ClippedFillOfTheWholePageIsCutToTheClippingRectangle) {
  mx_set_clip_rect(2, 3, 30, 150);
  Planes want = snapshot();
  fill_model(want, 16000, bpl(), {8, 3, 120, 150}, 9);
  EXPECT_NE(mx_fill_rect_clipped(-100, -50, 500, 900, 16000, 9), 1);
  EXPECT_TRUE(matches(want));
}

// Whatever the clipping rectangle says, a clipped fill stays on the logical screen of its page:
// columns 0 .. 79 and lines 0 .. max_height - 1. Buffering does not lower clip_bottom, and the
// default and any larger rectangle reach past the screen; every x mod 4 of the first and last
// column, solid and pattern.
struct ScreenCase {
  const char* name;
  int16_t pages;                 // 0: no buffering (819 lines), 3: three pages of 200 lines
  int16_t clip[4];               // left, top, right, bottom as set; {} keeps the default
  Rect r;                        // the fill, moved right by 0 .. 3 pixels
  Rect screen;                   // what it may draw of the page
};

const ScreenCase kScreenCases[] = {
    {"hidden page of three, into the waiting page", 3, {}, {300, 190, 337, 230}, {0, 0, 320, 200}},
    {"one page, past the end of the plane", 0, {}, {290, 810, 330, 900}, {0, 0, 320, 819}},
    {"a rectangle larger than the screen, above and left of it", 0, {-4, -10, 90, 900}, {-20, -5, 21, 20}, {0, 0, 320, 819}},
    {"a rectangle larger than the screen, buffered", 3, {-4, -10, 90, 900}, {2, 150, 500, 260}, {0, 0, 320, 200}},
};

TEST_F(DrawTest, ClippedFillsNeverLeaveTheLogicalScreen) {
  for (const ScreenCase& c : kScreenCases) {
    for (int16_t k = 0; k < 4; ++k) {
      for (bool pattern : {false, true}) {
        SCOPED_TRACE(::testing::Message() << c.name << ", moved by " << k << (pattern ? ", pattern" : ", solid"));
        set_mode(320);
        if (c.pages == 3) mx_set_triple_buffer(200);
        if (c.clip[2] != 0) mx_set_clip_rect(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        const uint16_t page = display_state.hidden_page;
        Rect r = {static_cast<int16_t>(c.r.x0 + k), c.r.y0, static_cast<int16_t>(c.r.x1 + k), c.r.y1};
        Rect drawn = {std::max(r.x0, c.screen.x0), std::max(r.y0, c.screen.y0), std::min(r.x1, c.screen.x1), std::min(r.y1, c.screen.y1)};
        Planes want = snapshot();
        if (pattern)
          pattern_model(want, page, bpl(), drawn, kPattern);
        else
          fill_model(want, page, bpl(), drawn, 0x5A);
        uint16_t result = pattern ? mx_pattern_rect_clipped(r.x0, r.y0, r.x1, r.y1, page, kPattern)
                                  : mx_fill_rect_clipped(r.x0, r.y0, r.x1, r.y1, page, 0x5A);
        EXPECT_NE(result, 1);
        EXPECT_TRUE(matches(want));
        EXPECT_TRUE(registers_at_rest());
      }
    }
  }
}

// A rectangle wholly beyond the screen is rejected there, before any register is touched.
TEST_F(DrawTest, ClippedFillBelowThePageIsRejected) {
  mx_set_triple_buffer(200);
  m().clear_port_log();
  EXPECT_EQ(mx_fill_rect_clipped(0, 201, 40, 230, display_state.hidden_page, 3), 1);
  EXPECT_EQ(mx_pattern_rect_clipped(321, 0, 340, 10, display_state.hidden_page, kPattern), 1);
  EXPECT_TRUE(m().port_log().empty());
}

// Upside down a rectangle is empty, even where its 16-bit line count y1 - y0 wraps round to a
// positive number (30000 to -30000: 5536 lines from line 30000 on).
TEST_F(DrawTest, ClippedUpsideDownFillIsEmpty) {
  Planes want = snapshot();
  EXPECT_NE(mx_fill_rect_clipped(8, 30000, 40, -30000, 0, 3), 1);
  EXPECT_NE(mx_pattern_rect_clipped(8, 30000, 40, -30000, 0, kPattern), 1);
  pattern_model(want, 0, bpl(), {0, 0, 0, 0}, kPattern);  // the scratch bytes only
  EXPECT_TRUE(matches(want));
  EXPECT_TRUE(registers_at_rest());
}

TEST_F(DrawTest, PatternFillMatchesThePixelModel) {
  for (const Rect& r : fill_cases()) {
    Planes want = snapshot();
    pattern_model(want, 0, bpl(), r, kPattern);
    mx_pattern_rect(r.x0, r.y0, r.x1, r.y1, 0, kPattern);
    ASSERT_TRUE(matches(want)) << "(" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
    ASSERT_TRUE(registers_at_rest());
  }
  // Every first line mod 4, negative ones included, and more than four lines.
  for (int16_t y0 : {-5, -1, 0, 1, 2, 3, 6, 9}) {
    Rect r{13, y0, 30, static_cast<int16_t>(y0 + 9)};
    Planes want = snapshot();
    pattern_model(want, 4000, bpl(), r, kPattern);
    mx_pattern_rect(r.x0, r.y0, r.x1, r.y1, 4000, kPattern);
    ASSERT_TRUE(matches(want)) << "y0 " << y0;
  }
}

TEST_F(DrawTest, PatternIsAnchoredAtThePageOrigin) {
  mx_pattern_rect(2, 3, 14, 13, 0, kPattern);
  EXPECT_EQ(pixel(0, 5, 6), kPattern[4 * 2 + 1]);
  scramble(3);
  mx_pattern_rect(0, 0, 32, 32, 0, kPattern);
  EXPECT_EQ(pixel(0, 5, 6), kPattern[9]);
}

TEST_F(DrawTest, PatternFillReadsOncePerLineAndRestoresTheBitMask) {
  uint64_t reads = m().video_reads();
  mx_pattern_rect(1, 0, 300, 17, 0, kPattern);
  EXPECT_EQ(m().video_reads() - reads, 17u);
  auto gc = port_writes(0x3CE);
  ASSERT_EQ(gc.size(), 1u);
  EXPECT_EQ(gc[0].value, 0x0008);
  EXPECT_EQ(gc[0].width, 16);
  auto all = port_writes();
  EXPECT_EQ(all.back().port, 0x3CF);
  EXPECT_EQ(all.back().value, 0xFF);
  // The sixteen scratch stores, one plane each, come before the Bit Mask goes to 00h.
  std::vector<int> masks;
  for (size_t i = 1; i <= 16; ++i) masks.push_back(all[i].value);
  EXPECT_EQ(masks, (std::vector<int>{1, 2, 4, 8, 1, 2, 4, 8, 1, 2, 4, 8, 1, 2, 4, 8}));
  EXPECT_EQ(all[17].port, 0x3CE);
}

TEST_F(DrawTest, EmptyPatternFillStillWritesTheScratchAreaAndRestoresTheBitMask) {
  Planes want = snapshot();
  pattern_model(want, 0, bpl(), {9, 3, 5, 8}, kPattern);
  mx_pattern_rect(9, 3, 5, 8, 0, kPattern);
  EXPECT_TRUE(matches(want));
  EXPECT_TRUE(registers_at_rest());
  EXPECT_EQ(port_writes().back().port, 0x3CF);
}

TEST_F(DrawTest, ClippedPatternFillUsesTheSameClipping) {
  mx_set_clip_rect(1, 10, 5, 20);
  for (const ClipCase& c : kClipCases) {
    Planes want = snapshot();
    if (!c.rejected) pattern_model(want, 0, bpl(), clipped_area(c.r), kPattern);
    m().clear_port_log();
    uint16_t result = mx_pattern_rect_clipped(c.r.x0, c.r.y0, c.r.x1, c.r.y1, 0, kPattern);
    SCOPED_TRACE(::testing::Message() << "(" << c.r.x0 << ", " << c.r.y0 << ", " << c.r.x1 << ", " << c.r.y1 << ")");
    EXPECT_EQ(result == 1, c.rejected);
    EXPECT_TRUE(matches(want));
    if (c.rejected) {
      EXPECT_TRUE(m().port_log().empty());
    }
    EXPECT_TRUE(registers_at_rest());
  }
}

TEST_F(DrawTest, FillsFollowTheLineWidthOfTheMode) {
  set_mode(640);
  ASSERT_EQ(bpl(), 160);
  Planes want = snapshot();
  fill_model(want, 0, 160, {601, 3, 639, 9}, 0x61);
  pattern_model(want, 0, 160, {2, 100, 333, 104}, kPattern);
  mx_fill_rect(601, 3, 639, 9, 0, 0x61);
  mx_pattern_rect(2, 100, 333, 104, 0, kPattern);
  EXPECT_TRUE(matches(want));
}

}  // namespace
