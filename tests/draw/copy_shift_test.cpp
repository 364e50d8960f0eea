// Rectangle copy and column shift through the latches, against a pixel-by-pixel model.
#include <gtest/gtest.h>

#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::DrawTest;
using drawtest::Planes;

struct Copy {
  int16_t x0, y0, x1, y1, dx, dy;
  uint16_t src_page, dst_page, src_width, dst_width;
};

// The reference copy between two non-overlapping areas: source pixel (x, y) lands at
// x + 4 (dx div 4 - x0 div 4), dy + y - y0, in the destination layout; pixels keep their plane.
void copy_model(Planes& p, const Copy& c) {
  const Planes before = p;
  const int shift = 4 * ((c.dx >> 2) - (c.x0 >> 2));
  for (int y = c.y0; y < c.y1; ++y)
    for (int x = c.x0; x < c.x1; ++x)
      p.pixel(c.dst_page, c.dst_width / 4, x + shift, c.dy + y - c.y0) = before.pixel(c.src_page, c.src_width / 4, x, y);
}

void run(const Copy& c) {
  mx_copy_video_rect(c.x0, c.y0, c.x1, c.y1, c.dx, c.dy, c.src_page, c.dst_page, c.src_width, c.dst_width);
}

TEST_F(DrawTest, CopyMatchesThePixelModel) {
  for (int x0 = 20; x0 < 28; ++x0) {
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 66}) {
      for (int dx : {x0 + 100, x0 + 4 * 9, x0 - 17}) {  // same x mod 4, and one with another plane phase
        Copy c{int16_t(x0), 3, int16_t(x0 + w), 7, int16_t(dx), 11, 0, 16000, 320, 320};
        Planes want = snapshot();
        copy_model(want, c);
        run(c);
        ASSERT_TRUE(matches(want)) << "x0 " << x0 << " w " << w << " dx " << dx;
        ASSERT_TRUE(registers_at_rest());
      }
    }
  }
}

TEST_F(DrawTest, CopyUsesOnlyTheDestinationColumn) {
  // Source pixels 1..6 go to x = 9..14 for destination x 8..11; pixels 8 and 15 stay.
  for (int16_t dx = 8; dx <= 11; ++dx) {
    scramble(dx);
    Planes before = snapshot();
    run({1, 0, 7, 1, dx, 0, 0, 16000, 320, 320});
    for (int x = 1; x <= 6; ++x) EXPECT_EQ(pixel(16000, x + 8, 0), before.pixel(0, 80, x, 0)) << dx << " " << x;
    EXPECT_EQ(pixel(16000, 8, 0), before.pixel(16000, 80, 8, 0));
    EXPECT_EQ(pixel(16000, 15, 0), before.pixel(16000, 80, 15, 0));
  }
}

TEST_F(DrawTest, CopyBetweenLayoutsOfDifferentWidths) {
  // A 320-pixel source layout (80 bytes per line) into a 640-pixel one (160) and back.
  const Copy cases[] = {
      {5, 2, 300, 40, 301, 7, 0, 20000, 320, 640},
      {322, 0, 631, 5, 6, 50, 20000, 0, 640, 320},  // the right half of the wide layout
  };
  for (const Copy& c : cases) {
    Planes want = snapshot();
    copy_model(want, c);
    run(c);
    EXPECT_TRUE(matches(want)) << c.src_width << " to " << c.dst_width;
  }
}

TEST_F(DrawTest, EmptyCopyChangesNothingAndRestoresTheBitMask) {
  for (Copy c : {Copy{7, 0, 7, 4, 40, 40, 0, 0, 320, 320}, Copy{9, 0, 3, 4, 40, 40, 0, 0, 320, 320},
                 Copy{0, 6, 30, 6, 40, 40, 0, 0, 320, 320}, Copy{0, 6, 30, 2, 40, 40, 0, 0, 320, 320}}) {
    Planes want = snapshot();
    m().clear_port_log();
    run(c);
    EXPECT_TRUE(matches(want));
    auto w = port_writes();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].port, 0x3CE);
    EXPECT_EQ(w[0].value, 0x0008);
    EXPECT_EQ(w[1].port, 0x3CF);
    EXPECT_EQ(w[1].value, 0xFF);
    EXPECT_TRUE(registers_at_rest());
  }
}

TEST_F(DrawTest, CopyWritesAtMostThreeMapMasksPerLineAndNeverTheIndex) {
  const uint64_t reads = m().video_reads(), writes = m().video_writes();
  run({3, 0, 250, 30, 3, 100, 0, 0, 320, 320});
  EXPECT_TRUE(port_writes(0x3C4).empty());
  const std::vector<int> per_line = {0x08, 0x0F, 0x03};  // x0 mod 4 = 3; x1 mod 4 = 2: planes 0, 1
  std::vector<int> want;
  for (int i = 0; i < 30; ++i) want.insert(want.end(), per_line.begin(), per_line.end());
  EXPECT_EQ(data_port_values(), want);
  EXPECT_EQ(m().video_reads() - reads, 30u * 63);  // one read and one write per column: columns 0 to 62
  EXPECT_EQ(m().video_writes() - writes, 30u * 63);
}

// The reference shift: columns x0 div 4 .. (x1 + 3) div 4 of lines y0 .. y1, all four planes,
// read whole before anything is written.
struct Shift {
  int16_t x0, y0, x1, y1, dx, dy;
};

void shift_model(Planes& p, uint16_t page, uint16_t bpl, const Shift& s) {
  const Planes before = p;
  const int c0 = s.x0 >> 2, c1 = (s.x1 + 3) >> 2, d0 = s.dx >> 2;
  for (int y = s.y0; y <= s.y1; ++y)
    for (int c = c0; c <= c1; ++c)
      for (int plane = 0; plane < 4; ++plane)
        p.pixel(page, bpl, 4 * (d0 + c - c0) + plane, s.dy + y - s.y0) = before.pixel(page, bpl, 4 * c + plane, y);
}

TEST_F(DrawTest, ShiftEqualsAMoveThroughABufferWhateverTheOverlap) {
  const Shift cases[] = {
      {40, 20, 90, 40, 44, 21},   // one column right, one line down: overlapping
      {40, 20, 90, 40, 36, 19},   // one column left, one line up
      {40, 20, 90, 40, 48, 20},   // right along the same lines
      {40, 20, 90, 40, 28, 20},   // left along the same lines
      {40, 20, 90, 40, 40, 25},   // straight down
      {40, 20, 90, 40, 40, 12},   // straight up
      {40, 20, 90, 40, 52, 14},   // right and up
      {40, 20, 90, 40, 30, 29},   // left and down
      {0, 0, 100, 10, 200, 150},  // apart
      {8, 5, 8, 5, 12, 5},        // a single column
  };
  for (uint16_t page : {uint16_t(0), uint16_t(16000)}) {
    for (const Shift& s : cases) {
      Planes want = snapshot();
      shift_model(want, page, bpl(), s);
      mx_shift_rect(s.x0, s.y0, s.x1, s.y1, s.dx, s.dy, page);
      ASSERT_TRUE(matches(want)) << "page " << page << " to (" << s.dx << ", " << s.dy << ")";
      ASSERT_TRUE(registers_at_rest());
      EXPECT_EQ(m().vga().regs().map_mask(), 0x0F);
    }
  }
}

TEST_F(DrawTest, ShiftTakesWholeColumnsUpToX1PlusThree) {
  // x1 = 28 moves columns 0..7; 29 to 32 move columns 0..8.
  for (int16_t x1 = 28; x1 <= 32; ++x1) {
    scramble(x1);
    Planes want = snapshot();
    shift_model(want, 0, bpl(), {0, 10, x1, 12, 160, 100});
    mx_shift_rect(0, 10, x1, 12, 160, 100, 0);
    EXPECT_TRUE(matches(want)) << x1;
    // The column after the last one moved is untouched.
    const int last = x1 == 28 ? 7 : 8;
    Planes now = snapshot();
    EXPECT_EQ(now.pixel(0, 80, 160 + 4 * last, 100), now.pixel(0, 80, 4 * last, 10));
    EXPECT_NE(now.pixel(0, 80, 160 + 4 * (last + 1), 100), now.pixel(0, 80, 4 * (last + 1), 10));
  }
}

TEST_F(DrawTest, ShiftMovesY1MinusY0PlusOneLinesWithOneMovePerLine) {
  Planes want = snapshot();
  const uint64_t writes = m().video_writes();
  shift_model(want, 0, bpl(), {16, 31, 47, 51, 200, 80});
  mx_shift_rect(16, 31, 47, 51, 200, 80, 0);
  EXPECT_TRUE(matches(want));
  EXPECT_EQ(m().video_writes() - writes, 21u * 9);  // 21 lines of 9 columns
  auto w = port_writes();
  ASSERT_EQ(w.size(), 3u);  // Map Mask 0Fh and Bit Mask 00h once each, then Bit Mask FFh
  EXPECT_EQ(w[0].port, 0x3C4);
  EXPECT_EQ(w[0].value, 0x0F02);
  EXPECT_EQ(w[1].port, 0x3CE);
  EXPECT_EQ(w[1].value, 0x0008);
  EXPECT_EQ(w[2].port, 0x3CF);
  EXPECT_EQ(w[2].value, 0xFF);
}

}  // namespace
