// The test card on the virtual PC: the picture it holds in several modes, its report, and its
// ways of ending.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/mode_tables.h"
#include "tests/dos/test_card_sim.h"
#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace {

class TestCardTest : public mxtest::SimTest {};

// The card's picture as its planar image file holds it, read here byte by byte.
struct Picture {
  int width = 0, height = 0, first = 0;
  std::vector<uint8_t> pixels, palette;
};

Picture card_picture() {
  Picture p;
  std::vector<uint8_t> b;
  if (FILE* f = std::fopen(MX_CARD_IMAGES "/CARD.PLI", "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) b.push_back(uint8_t(c));
    std::fclose(f);
  }
  if (b.size() < 16) return p;
  p.width = b[6] | b[7] << 8;
  p.height = b[8] | b[9] << 8;
  p.first = b[10];
  size_t at = 16 + 3 * size_t(b[12] | b[13] << 8);
  p.palette.assign(b.begin() + 16, b.begin() + long(at));
  p.pixels.assign(size_t(p.width) * p.height, 0);
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < p.height; ++y)
      for (int x = k; x < p.width; x += 4) p.pixels[size_t(y) * p.width + x] = b[at++];
  return p;
}

uint32_t rgb_of(uint32_t r, uint32_t g, uint32_t b) {
  auto to8 = [](uint32_t v) { return (v << 2) | (v >> 4); };  // the virtual PC's DAC
  return 0xFF000000u | to8(r) << 16 | to8(g) << 8 | to8(b);
}

TEST_F(TestCardTest, ReportsTheMeasuredRetraceRightAligned) {
  TestCardRun run = run_test_card_on_sim({0, 10, 10});
  ASSERT_TRUE(run.have_held);
  // The measured period is the frame's length in whole ticks (the timer is sampled at retrace starts).
  EXPECT_LE(std::fabs(ticks_per_retrace - run.held_ticks_per_frame), 1.0);
  EXPECT_EQ(retraces_per_second, 1193000 / ticks_per_retrace);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%8d vsyncs/s\n%8d clicks/vsync", retraces_per_second, ticks_per_retrace);
  EXPECT_EQ(run.report, expected);
  EXPECT_EQ(run.report.substr(0, 8), "      70");  // two digits after six spaces
  EXPECT_EQ(vsync_installed, 0);
}

// In modes with three, two and one page of the main area's height, 200 to 564 lines, 320 to 376
// pixels wide, with rows on one scan line and on two: the still card panned so that its frame lies on the screen's edges, the split-screen
// area right below it unpanned, every routine's answer as expected, the colours it loaded.
TEST_F(TestCardTest, HoldsTheStillCardInEveryKindOfMode) {
  for (int16_t mode : {0, 1, 4, 5, 8, 11}) {
    SCOPED_TRACE(mode);
    mxtest::reset_library_records();
    m().reset();
    m().set_stdout_echo(false);
    TestCardRun run = run_test_card_on_sim({mode, 3, 10});
    ASSERT_TRUE(run.have_held);
    const sim::Frame& f = run.held;
    uint32_t w = mode_table_width(mode_tables[mode]), h = mode_table_height(mode_tables[mode]);
    ASSERT_EQ(f.width, w);
    ASSERT_EQ(f.height, h);
    uint32_t main_rows = h - static_cast<uint32_t>(card_split_rows(static_cast<uint16_t>(h)));

    for (uint32_t x = 0; x < w; ++x) {  // the frame, on the outermost pixels of the main area
      ASSERT_EQ(f.index_at(x, 0), kCardFrameColour) << x;
      ASSERT_EQ(f.index_at(x, main_rows - 1), kCardFrameColour) << x;
    }
    for (uint32_t y = 0; y < main_rows; ++y) {
      ASSERT_EQ(f.index_at(0, y), kCardFrameColour) << y;
      ASSERT_EQ(f.index_at(w - 1, y), kCardFrameColour) << y;
      ASSERT_EQ(f.index_at(1, y), y == 0 || y == main_rows - 1 ? kCardFrameColour : 0) << y;
    }
    // The split-screen area from the row it was set at: its own top line, then its background,
    // from its own column 0.
    uint32_t split_top = main_rows;
    for (uint32_t x = 0; x < w; ++x) ASSERT_EQ(f.index_at(x, split_top), kCardFrameColour) << x;
    for (uint32_t y = split_top + 1; y < h; ++y) {
      ASSERT_EQ(f.index_at(0, y), kCardSplitColour) << y;
      ASSERT_EQ(f.index_at(w - 1, y), kCardSplitColour) << y;
    }
    for (uint32_t i = 0; i < 8; ++i) {  // its swatches of the retrace routine's colours, at x 4 + 6i
      EXPECT_EQ(f.index_at(4 + 6 * i - 1, split_top + 14), kCardSplitColour);
      EXPECT_EQ(f.index_at(4 + 6 * i, split_top + 14), kCardRampFirst + i);
    }

    for (int i = 0; i < kCardResultCount; ++i) {
      EXPECT_EQ(f.index_at(static_cast<uint32_t>(kCardResultX + 5 * i + 1), kCardResultY + 1), kCardGood) << i;
    }
    EXPECT_EQ(f.index_at(static_cast<uint32_t>(kCardResultX + 5 * kCardResultCount + 1), kCardResultY + 1), 0);

    // Swatch rows at y 140 + 5r, x 210 + 6i.
    auto swatch = [&](int row, int i) { return f.rgb_at(static_cast<uint32_t>(210 + 6 * i + 2), static_cast<uint32_t>(140 + 5 * row + 1)); };
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(swatch(0, i), rgb_of(i, 20 + 2 * i, 4 * i / 3)) << i;  // the raw block at 64
      int b = (i + 1) % 16;                                               // the blues, rotated by one
      uint32_t r = 3 * b, g = 10 + b, bl = 63 - 2 * b;
      auto darker = [](uint32_t v, uint32_t s) { return v > s ? v - s : 0; };
      if (i < 8) {
        EXPECT_EQ(swatch(1, i), rgb_of(darker(r, 7), darker(g, 7), darker(bl, 7))) << i;  // the contrast load
        EXPECT_EQ(swatch(3, i), rgb_of(r, g, bl)) << i;                                     // posted again at 120
      } else {
        EXPECT_EQ(swatch(1, i), rgb_of(r, g, bl)) << i;
      }
      EXPECT_EQ(swatch(2, i), rgb_of(darker(r, 15), darker(g, 15), darker(bl, 15))) << i;  // the darker copy at 96
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(swatch(4, i), rgb_of(63 - 8 * i, 8 * i + 7, 40)) << i;  // the retrace routine's
    EXPECT_EQ(f.rgb_at(264, 156), rgb_of(63, 32, 0));  // the single entry
    // The fades' swatches at x 273 + 5i, y 158 (colours 160 up) and 164 (168 up): where each ended.
    EXPECT_EQ(f.rgb_at(274, 160), rgb_of(63, 0, 0));    // faded in from black
    EXPECT_EQ(f.rgb_at(294, 160), rgb_of(63, 63, 63));  // cross-faded
    EXPECT_EQ(f.rgb_at(274, 166), rgb_of(10, 20, 30));  // faded from the default colours
    EXPECT_EQ(f.rgb_at(309, 166), rgb_of(0, 0, 0));     // faded to black

    // The picture from both of its files, at x 137 and 172 of line 134: the planar image file's
    // pixels, its colours faded in.
    const Picture pic = card_picture();
    ASSERT_EQ(pic.width, 32);
    ASSERT_EQ(pic.height, 20);
    ASSERT_EQ(pic.first, 176);
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) {
        const uint8_t k = pic.pixels[size_t(y) * pic.width + x];
        ASSERT_EQ(f.index_at(uint32_t(137 + x), uint32_t(134 + y)), k) << x << ", " << y;
        ASSERT_EQ(f.index_at(uint32_t(172 + x), uint32_t(134 + y)), k) << x << ", " << y;
        const uint8_t* c = &pic.palette[3 * (k - pic.first)];
        ASSERT_EQ(f.rgb_at(uint32_t(137 + x), uint32_t(134 + y)), rgb_of(c[0], c[1], c[2]));
      }
  }
}

TEST_F(TestCardTest, AWaitingKeyEndsTheRunAndStaysUnread) {
  m().inject_key(0x3920);  // space
  TestCardRun run = run_test_card_on_sim({0, 0, 140});  // would hold for ever
  EXPECT_EQ(run.report.find("vsyncs/s"), 9u);
  EXPECT_TRUE(m().keyboard().waiting());
  EXPECT_EQ(vsync_installed, 0);
}

TEST(TestCardOptions, ParsesAModeAndFrameCounts) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    int16_t mode;
    uint16_t hold, animate;
  };
  const TestCardOptions d = kTestCardDefaults;
  const Case cases[] = {
      {{"T"}, true, d.mode, d.hold_frames, d.animate_frames},
      {{"T", "13"}, true, 13, d.hold_frames, d.animate_frames},
      {{"T", "5", "0"}, true, 5, 0, d.animate_frames},
      {{"T", "0", "65535", "7"}, true, 0, 65535, 7},
      {{"T", "14"}, false, 0, 0, 0},
      {{"T", "-1"}, false, 0, 0, 0},
      {{"T", "0", "65536"}, false, 0, 0, 0},
      {{"T", "0", "12x"}, false, 0, 0, 0},
      {{"T", ""}, false, 0, 0, 0},
      {{"T", "0", "1", "2", "3"}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TestCardOptions o;
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    bool ok = test_card_parse(static_cast<int>(argv.size()), argv.data(), &o);
    EXPECT_EQ(ok, c.ok) << c.args.size() << " " << c.args.back();
    if (ok && c.ok) {
      EXPECT_EQ(o.mode, c.mode);
      EXPECT_EQ(o.hold_frames, c.hold);
      EXPECT_EQ(o.animate_frames, c.animate);
    }
  }
}

}  // namespace
