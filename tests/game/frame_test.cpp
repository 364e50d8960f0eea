// Frames: the page handed back to draw on, its number and its age, under triple, double and no
// buffering, with and without the retrace timer; and that the page presented is the one shown.
#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "game/game.h"
#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace {

class FrameTest : public mxtest::SimTest {
 protected:
  // The start address the CRTC holds now.
  uint16_t start_address() {
    const auto& r = m().vga().regs();
    return static_cast<uint16_t>(r.crtc[0x0C] << 8 | r.crtc[0x0D]);
  }
  void run_a_frame() {
    const uint32_t seen = m().vga().frames_completed();
    while (m().vga().frames_completed() == seen) hw_pause();
  }
};

struct Case {
  int pages;       // 1, 2 or 3
  bool timer;
  std::vector<int> ages;     // of the page to draw on, before each frame
  std::vector<int> numbers;  // of the page to draw on, before each frame
};

TEST_F(FrameTest, ThePageToDrawAndItsAgeFollowTheBuffering) {
  const Case cases[] = {
      {3, true, {0, 0, 0, 3, 3, 3, 3}, {1, 2, 0, 1, 2, 0, 1}},
      {3, false, {0, 0, 0, 3, 3}, {1, 2, 0, 1, 2}},
      {2, true, {0, 0, 2, 2, 2}, {1, 0, 1, 0, 1}},
      {2, false, {0, 0, 2, 2}, {1, 0, 1, 0}},
      {1, false, {0, 1, 1, 1}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pages << " pages, timer " << c.timer);
    SetUp();
    ASSERT_NE(mx_set_mode(0, 320), -1);
    if (c.pages == 3) mx_set_triple_buffer(200);
    if (c.pages == 2) mx_set_double_buffer(200);
    if (c.timer) mx_vsync_install(1);
    for (size_t f = 0; f < c.ages.size(); ++f) {
      SCOPED_TRACE(f);
      EXPECT_EQ(mx_draw_page_age(), c.ages[f]);
      EXPECT_EQ(mx_draw_page_number(), c.numbers[f]);
      const uint16_t drawn = mx_draw_page();
      EXPECT_EQ(drawn, display_state.hidden_page);
      const uint16_t next = mx_present(0, 0);
      EXPECT_EQ(next, display_state.hidden_page);
      mx_wait_presented();
      run_a_frame();
      // What was drawn is what the display shows now (a single page pans over itself).
      EXPECT_EQ(start_address(), c.pages == 1 ? display_state.page_base : drawn);
    }
    mx_vsync_remove();
  }
}

// A new layout of the pages starts the count again; so does mx_frames_restart.
TEST_F(FrameTest, ANewLayoutOrARestartForgetsThePages) {
  ASSERT_NE(mx_set_mode(0, 320), -1);
  mx_set_triple_buffer(200);
  for (int i = 0; i < 4; ++i) mx_present(0, 0);
  EXPECT_EQ(mx_draw_page_age(), 3);
  mx_frames_restart();
  EXPECT_EQ(mx_draw_page_age(), 0);
  for (int i = 0; i < 4; ++i) mx_present(0, 0);
  ASSERT_NE(mx_set_mode(0, 320), -1);
  mx_set_double_buffer(200);
  EXPECT_EQ(mx_draw_page_age(), 0);
  mx_present(0, 0);
  mx_present(0, 0);
  EXPECT_EQ(mx_draw_page_age(), 2);
}

// The view given to mx_present pans the page shown.
TEST_F(FrameTest, PresentPansTheShownPage) {
  ASSERT_NE(mx_set_mode(0, 320), -1);
  mx_set_double_buffer(200);
  const uint16_t drawn = mx_draw_page();
  mx_present(9, 2);
  run_a_frame();
  EXPECT_EQ(start_address(), drawn + 2 * 80 + 2);
  EXPECT_EQ(m().vga().regs().attr[0x13], 0x02);
}

}  // namespace
