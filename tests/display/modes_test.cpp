// The fourteen modes as the monitor sees them: picture size, refresh rate, the page shown pixel
// for pixel, and panning over a logical screen twice as wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/display/display_fixture.h"

namespace {

struct ModeCase {
  int mode;
  uint32_t width, height;
};
const ModeCase kModes[] = {{0, 320, 200},  {1, 320, 240},  {2, 360, 200},  {3, 360, 240},  {4, 376, 282},
                           {5, 320, 400},  {6, 320, 480},  {7, 360, 400},  {8, 360, 480},  {9, 360, 360},
                           {10, 376, 308}, {11, 376, 564}, {12, 256, 200}, {13, 256, 240}};

// The refresh rate a table gives on top of BIOS mode 13h: dot clock / (dots per line x lines).
double table_refresh(int mode) {
  uint8_t crtc[0x19] = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F};
  uint8_t misc = 0x63;
  const ModeTable* t = mode_tables[mode];
  if (mode_table_misc_output(t)) misc = mode_table_misc_output(t);
  for (int i = 0; i < mode_table_pair_count(t); ++i) {
    uint8_t index = mode_table_pairs(t)[2 * i];
    if (index < sizeof crtc) crtc[index] = mode_table_pairs(t)[2 * i + 1];
  }
  double dot = ((misc >> 2) & 3) == 1 ? 28.322e6 : 25.175e6;
  double dots = (crtc[0] + 5) * 8.0;
  double lines = (crtc[6] | (crtc[7] & 1) << 8 | ((crtc[7] >> 5) & 1) << 9) + 2;
  return dot / (dots * lines);
}

class Modes : public mxtest::DisplayTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(Modes, ShowTheTableSizeAtTheTableRateAndThePagePixelForPixel) {
  const ModeCase c = GetParam();
  ASSERT_NE(mx_set_mode(static_cast<int16_t>(c.mode), 0), -1);
  EXPECT_EQ(static_cast<uint32_t>(display_state.phys_width), c.width);
  EXPECT_EQ(display_state.phys_height, c.height);
  fill_pattern(0);
  const sim::Frame& a = next_whole_frame();
  ASSERT_EQ(a.width, c.width);
  ASSERT_EQ(a.height, c.height);
  int wrong = 0;
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) wrong += a.index_at(x, y) != pattern(static_cast<int>(x), static_cast<int>(y));
  EXPECT_EQ(wrong, 0);

  // One frame period, from one frame's end to the next one's.
  sim::Time t0 = a.completed_at;
  uint64_t n = m().vga().frames_completed();
  while (m().vga().frames_completed() < n + 1) m().run_for(sim::kPicosPerMicro * 200);
  double measured = 1.0 / sim::to_seconds(m().vga().last_frame().completed_at - t0);
  EXPECT_NEAR(measured, table_refresh(c.mode), 0.01);

  // The retrace timer measures the same period, to the microsecond its polling resolves.
  mx_vsync_install(1);
  EXPECT_NEAR(ticks_per_retrace, 1193182.0 / table_refresh(c.mode), 2.0);
}

TEST_P(Modes, StartAddressPansByWholePixelsOverADoubleWidthScreen) {
  const ModeCase c = GetParam();
  mx_set_mode(static_cast<int16_t>(c.mode), static_cast<int16_t>(2 * c.width));
  ASSERT_EQ(display_state.logical_width, 2 * (c.width / 8) * 8);
  ASSERT_EQ(display_state.max_scroll_x, static_cast<int16_t>(display_state.logical_width - c.width));
  fill_pattern(0);
  for (uint16_t x : {0, 1, 2, 3, 6, 101}) {
    for (uint16_t y : {0, 7}) {
      SCOPED_TRACE(testing::Message() << "pan " << x << ", " << y);
      mx_set_start_address(x, y);
      const sim::Frame& f = next_whole_frame();
      // Rows past the end of the 64 KB plane wrap around; compare those that fit.
      uint32_t rows = std::min<uint32_t>(f.height, 65536u / display_state.bytes_per_line - y - 1);
      int wrong = 0;
      for (uint32_t j = 0; j < rows; j += 3)
        for (uint32_t i = 0; i < f.width; ++i) wrong += f.index_at(i, j) != pattern(static_cast<int>(x + i), static_cast<int>(y + j));
      EXPECT_EQ(wrong, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllModes, Modes, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<ModeCase>& i) { return "mode" + std::to_string(i.param.mode); });

}  // namespace
