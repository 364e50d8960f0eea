// The test card on the virtual PC: the picture it holds, its report, and its ways of ending.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/dos/test_card_sim.h"
#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace {

class TestCardTest : public mxtest::SimTest {};

TEST_F(TestCardTest, ReportsTheMeasuredRetraceRightAligned) {
  TestCardRun run = run_test_card_on_sim({10, 10});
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

TEST_F(TestCardTest, HoldsTheStillCard) {
  TestCardRun run = run_test_card_on_sim({12, 5});  // long enough for the routine's colours to be loaded
  ASSERT_TRUE(run.have_held);
  const sim::Frame& f = run.held;
  ASSERT_EQ(f.width, 320u);
  ASSERT_EQ(f.height, 200u);
  for (uint32_t x = 0; x < 320; ++x) {  // the white frame on the outermost pixels
    ASSERT_EQ(f.index_at(x, 0), 15) << x;
    ASSERT_EQ(f.index_at(x, 199), 15) << x;
  }
  for (uint32_t y = 0; y < 200; ++y) {
    ASSERT_EQ(f.index_at(0, y), 15) << y;
    ASSERT_EQ(f.index_at(319, y), 15) << y;
  }
  for (uint32_t c = 0; c < 256; ++c) {  // each cell of the grid in its colour, a gap column after it
    uint32_t x = 32 + (c % 16) * 16, y = 28 + (c / 16) * 10;
    EXPECT_EQ(f.index_at(x, y), c);
    EXPECT_EQ(f.index_at(x + 14, y + 8), c);
    EXPECT_EQ(f.index_at(x + 15, y), 0);
  }
  for (uint32_t i = 0; i < 8; ++i) {  // colours 248 to 255, loaded by the retrace routine
    uint32_t c = 248 + i, x = 32 + (c % 16) * 16 + 4, y = 28 + (c / 16) * 10 + 4;
    auto to8 = [](uint32_t v) { return (v << 2) | (v >> 4); };
    uint32_t rgb = 0xFF000000u | to8(63 - 8 * i) << 16 | to8(8 * i + 7) << 8 | to8(40);
    EXPECT_EQ(f.rgb_at(x, y), rgb) << c;
  }
  for (uint32_t k = 0; k < 16; ++k) {  // the strip: width k + 1 from x mod 4 = k mod 4
    uint32_t x = 8 + k * 19 + k % 4;
    EXPECT_EQ(f.index_at(x - 1, 10), 0) << k;
    for (uint32_t i = 0; i <= k; ++i) EXPECT_EQ(f.index_at(x + i, 10), 32 + k) << k << " " << i;
    EXPECT_EQ(f.index_at(x + k + 1, 10), 0) << k;
  }
}

TEST_F(TestCardTest, AWaitingKeyEndsTheRunAndStaysUnread) {
  m().inject_key(0x3920);  // space
  TestCardRun run = run_test_card_on_sim({0, 0});  // would hold for ever
  EXPECT_EQ(run.report.find("vsyncs/s"), 9u);
  EXPECT_TRUE(m().keyboard().waiting());
  EXPECT_EQ(vsync_installed, 0);
}

TEST(TestCardOptions, ParsesFrameCounts) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    uint16_t hold, animate;
  };
  const Case cases[] = {
      {{"T"}, true, kTestCardDefaults.hold_frames, kTestCardDefaults.animate_frames},
      {{"T", "0"}, true, 0, kTestCardDefaults.animate_frames},
      {{"T", "65535", "7"}, true, 65535, 7},
      {{"T", "65536"}, false, 0, 0},
      {{"T", "12x"}, false, 0, 0},
      {{"T", ""}, false, 0, 0},
      {{"T", "1", "2", "3"}, false, 0, 0},
  };
  for (const Case& c : cases) {
    TestCardOptions o;
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    bool ok = test_card_parse(static_cast<int>(argv.size()), argv.data(), &o);
    EXPECT_EQ(ok, c.ok) << c.args.size();
    if (ok && c.ok) {
      EXPECT_EQ(o.hold_frames, c.hold);
      EXPECT_EQ(o.animate_frames, c.animate);
    }
  }
}

}  // namespace
