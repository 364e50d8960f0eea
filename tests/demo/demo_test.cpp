// The demonstration program, judged by what the monitor shows and what it prints: every frame
// from the first flip on shows the ball once, one move on, with the captions over it; the red
// band cycles through colours 16 to 31 every fourth retrace; the report gives the timer's figures.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "display/display.h"
#include "tests/support/demo_model.h"
#include "vsync/vsync.h"

namespace {

using mxtest::BallPosition;
using Picture = mxtest::DemoPicture;

class Demo : public mxtest::DemoTest {
 protected:
  // Runs the demo; a key is pressed when `frames` frames have been displayed.
  void run_demo(size_t frames) {
    m().vga().set_frame_listener([this, frames](const sim::Frame& f) {
      if (f.width == 320 && f.height == 200) {
        if (!pressed_) pictures_.push_back(mxtest::shown_picture(f));
        std::array<uint8_t, 48> band{};
        for (int i = 0; i < 48; ++i) band[i] = m().vga().dac().entry(static_cast<uint8_t>(16 + i / 3))[i % 3];
        if (!pressed_) dac_.push_back(band);
      }
      if (pictures_.size() == frames && !pressed_) pressed_ = m().inject_key(0x1C0D);  // frames after it are the shutdown's
    });
    status_ = demo_main();
    m().vga().set_frame_listener(nullptr);
  }

  std::vector<Picture> pictures_;
  std::vector<std::array<uint8_t, 48>> dac_;
  bool pressed_ = false;
  int status_ = -1;
};

TEST_F(Demo, EveryFrameFromTheFirstFlipShowsTheBallOneMoveOn) {
  run_demo(300);
  std::vector<BallPosition> path = mxtest::demo_ball_path(pictures_.size());
  // Before the first flip the first page is shown: blank, or the ball's discs being drawn at
  // its top-left corner for the capture.
  size_t first = 0;
  while (first < pictures_.size() && pictures_[first] != expected(path[0])) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        uint8_t c = pictures_[first][y][x];
        if (c != 0) {
          ASSERT_TRUE(x < 32 && y < 32 && c >= 16 && c <= 31) << "frame " << first << " at " << x << "," << y;
        }
      }
    ++first;
  }
  ASSERT_LT(first, 10u);
  // From the first flip on, frame k shows the ball at step k of its path: each step once.
  size_t wrong_frames = 0;
  for (size_t k = first; k < pictures_.size(); ++k) {
    if (pictures_[k] != expected(path[k - first])) {
      if (++wrong_frames < 4) {
        Picture want = expected(path[k - first]);
        int n = 0, fx = -1, fy = -1;
        for (int y = 0; y < 200; ++y)
          for (int x = 0; x < 320; ++x)
            if (pictures_[k][y][x] != want[y][x] && n++ == 0) fx = x, fy = y;
        ADD_FAILURE() << "frame " << k << " is not the ball at step " << k - first << ": " << n
                      << " pixels differ, the first at " << fx << "," << fy << " (shown "
                      << int(pictures_[k][fy][fx]) << ", expected " << int(want[fy][fx]) << ")";
      }
    }
  }
  EXPECT_EQ(wrong_frames, 0u);
  EXPECT_GT(pictures_.size() - first, 250u);
  EXPECT_EQ(status_, 0);
}

TEST_F(Demo, TheBandCyclesEveryFourthRetraceFromTheFirstLoad) {
  run_demo(200);
  // Entry 16 + j after s rotations holds triplet (j + s) mod 32 of the band: red 16..31, 31..16.
  auto band_after = [](int s) {
    std::array<uint8_t, 48> b{};
    for (int j = 0; j < 16; ++j) {
      int i = (j + s) % 32;
      b[3 * j] = static_cast<uint8_t>(i < 16 ? 16 + i : 16 + (31 - i));
    }
    return b;
  };
  std::array<uint8_t, 48> greys{};
  const uint8_t ramp[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int j = 0; j < 48; ++j) greys[j] = ramp[j / 3];
  size_t k = 0;
  while (k < dac_.size() && dac_[k] == greys) ++k;  // the mode set's grey ramp until the first load
  ASSERT_GE(k, 4u);
  for (int s = 1; k < dac_.size(); ++s)
    for (int n = 0; n < 4 && k < dac_.size(); ++n, ++k) ASSERT_EQ(dac_[k], band_after(s)) << "frame " << k;
}

TEST_F(Demo, ReportGivesTheMeasuredFiguresRightAlignedAndLeavesTheKeyUnread) {
  run_demo(10);
  char want[64];
  std::snprintf(want, sizeof want, "%8d vsyncs/s\n%8d clicks/vsync", retraces_per_second, ticks_per_retrace);
  EXPECT_EQ(m().stdout_text(), want);
  EXPECT_EQ(retraces_per_second, 70);
  EXPECT_TRUE(ticks_per_retrace == 17024 || ticks_per_retrace == 17025);
  EXPECT_TRUE(m().stdout_text() == "      70 vsyncs/s\n   17024 clicks/vsync" ||
              m().stdout_text() == "      70 vsyncs/s\n   17025 clicks/vsync");
  EXPECT_EQ(m().keyboard().count(), 1u);
  // Shut down as it should: timer given back, text mode.
  EXPECT_EQ(vsync_installed, 0);
  EXPECT_EQ(hw_get_interrupt_vector(0x08), sim::Machine::bios_timer_handler());
  EXPECT_EQ(m().pit().channel0().reload(), 65536u);
  EXPECT_EQ(m().bda().video_mode, 0x03);
}

TEST_F(Demo, AKeyWaitingAtStartSkipsTheLoop) {
  m().inject_key(0x011B);
  m().set_port_logging(true);
  int status = demo_main();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(display_state.visible_index, 0);  // no flip was made
  EXPECT_NE(ticks_per_retrace, 0);             // the whole start-up ran
  EXPECT_EQ(m().keyboard().count(), 1u);
  EXPECT_FALSE(m().stdout_text().empty());
  EXPECT_EQ(vsync_installed, 0);
}

}  // namespace
