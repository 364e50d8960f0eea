// The library's mouse on the virtual PC: its range in each mode's pixels whatever the logical
// width, its presses and releases in order, and its cursor over buffered pages, judged by the
// frames the monitor shows: exactly one cursor, where the mouse was at the flip that showed the
// page, and nothing of it left anywhere else, in any frame.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "mouse/mouse.h"
#include "platform/sim/front_end.h"
#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace {

using sim::Time;

constexpr Time kMilli = sim::kPicosPerSecond / 1000;

// Frames as the monitor shows them, each with where the cursor should be on it: where the mouse
// was at the last flip to its page, as the program had flipped when the frame was handed over.
class FrameTaker : public sim::FrontEnd {
 public:
  void serve() override {
    while (const sim::Frame* f = sim::machine().vga().frame_queue().take()) {
      frames.push_back(*f);
      auto where = at_flip.find(f->start_address);
      expected.push_back(where == at_flip.end() ? std::make_pair(-1000, -1000) : where->second);
    }
  }
  std::map<uint16_t, std::pair<int, int>> at_flip;  // page offset -> where the cursor went on it
  std::vector<sim::Frame> frames;
  std::vector<std::pair<int, int>> expected;
};

class MouseTest : public mxtest::SimTest {
 protected:
  void TearDown() override {
    mx_mouse_remove();  // while `storage` still holds what the cursor covers
    mx_vsync_remove();
    m().set_front_end(nullptr);
  }
  // The mouse's driver pointer moved to (x, y) by the mouse, and the packets taken.
  void mouse_to(int x, int y) {
    m().mouse_move_to(m().now(), x, y);
    m().run_for(3 * kMilli);
  }
  std::vector<uint8_t> storage;  // what the cursor covers, for the cursor tests
};

// Each mode and logical width: the mouse reaches every pixel of the screen and no further.
TEST_F(MouseTest, TheRangeIsTheScreenOfEachModeWhateverItsLogicalWidth) {
  struct Case {
    int16_t mode, logical_width, width, height;
  };
  for (const Case& c : {Case{0, 320, 320, 200}, Case{0, 640, 320, 200}, Case{1, 320, 320, 240}, Case{3, 720, 360, 240},
                        Case{4, 376, 376, 282}, Case{11, 376, 376, 564}, Case{12, 256, 256, 200}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", logical width " + std::to_string(c.logical_width));
    mx_mouse_remove();
    ASSERT_NE(mx_set_mode(c.mode, c.logical_width), -1);
    ASSERT_EQ(mx_mouse_install(), 1);
    EXPECT_EQ(mouse_state.x, c.width / 2);
    EXPECT_EQ(mouse_state.y, c.height / 2);
    m().mouse_move(m().now(), 5000, 5000);
    m().run_for(3 * kMilli);
    EXPECT_EQ(mouse_state.x, c.width - 1);
    EXPECT_EQ(mouse_state.y, c.height - 1);
    m().mouse_move(m().now(), -5000, -5000);
    m().run_for(3 * kMilli);
    EXPECT_EQ(mouse_state.x, 0);
    EXPECT_EQ(mouse_state.y, 0);
  }
}

TEST_F(MouseTest, PressesAndReleasesComeInOrderWithWhereTheyHappened) {
  ASSERT_NE(mx_set_mode(0, 320), -1);
  ASSERT_EQ(mx_mouse_install(), 1);
  mouse_to(10, 20);
  m().mouse_button(m().now(), sim::Mouse::kLeft, true);
  m().mouse_move_to(m().now(), 30, 40);
  m().mouse_button(m().now(), sim::Mouse::kRight, true);
  m().mouse_button(m().now(), sim::Mouse::kLeft, false);
  m().mouse_button(m().now(), sim::Mouse::kRight, false);
  m().run_for(10 * kMilli);
  struct Want {
    uint8_t what, button;
    int16_t x, y;
  };
  const Want want[] = {{MX_MOUSE_PRESSED, MX_MOUSE_LEFT, 10, 20},
                       {MX_MOUSE_PRESSED, MX_MOUSE_RIGHT, 30, 40},
                       {MX_MOUSE_RELEASED, MX_MOUSE_LEFT, 30, 40},
                       {MX_MOUSE_RELEASED, MX_MOUSE_RIGHT, 30, 40}};
  for (const Want& w : want) {
    MouseEvent e;
    ASSERT_EQ(mx_mouse_event(&e), 1);
    EXPECT_EQ(e.what, w.what);
    EXPECT_EQ(e.button, w.button);
    EXPECT_EQ(e.x, w.x);
    EXPECT_EQ(e.y, w.y);
  }
  MouseEvent none;
  EXPECT_EQ(mx_mouse_event(&none), 0);
  EXPECT_EQ(mouse_state.buttons, 0);

  // More than the queue holds between two looks: the first ones kept, the rest counted.
  for (int i = 0; i < MX_MOUSE_QUEUE; ++i) {
    m().mouse_button(m().now(), sim::Mouse::kLeft, true);
    m().mouse_button(m().now(), sim::Mouse::kLeft, false);
  }
  m().run_for(100 * kMilli);
  int taken = 0;
  for (MouseEvent e; mx_mouse_event(&e);) ++taken;
  EXPECT_EQ(taken, MX_MOUSE_QUEUE - 1);
  EXPECT_EQ(mouse_state.lost, MX_MOUSE_QUEUE + 1);
}

TEST_F(MouseTest, WithoutADriverThereIsNoMouseAndNothingBreaks) {
  m().mouse_driver().loaded = false;
  ASSERT_NE(mx_set_mode(0, 320), -1);
  EXPECT_EQ(mx_mouse_install(), 0);
  EXPECT_EQ(mouse_state.installed, 0);
  mx_mouse_remove();
  mx_mouse_move_to(5, 5);
  MouseEvent e;
  EXPECT_EQ(mx_mouse_event(&e), 0);
}

// An 8 x 8 arrow: colour 255 where it is drawn, 0 (transparent) elsewhere, its point the hot spot.
struct Arrow {
  uint8_t bytes[2 + 4 * 2 * 8];
  const PlanarBitmap* bitmap() const { return reinterpret_cast<const PlanarBitmap*>(bytes); }
  static bool opaque(int x, int y) { return x <= y && x + y < 11; }
  Arrow() {
    bytes[0] = 2;
    bytes[1] = 8;
    for (int k = 0; k < 4; ++k)
      for (int r = 0; r < 8; ++r)
        for (int j = 0; j < 2; ++j) bytes[2 + k * 16 + r * 2 + j] = opaque(4 * j + k, r) ? 255 : 0;
  }
};

uint8_t background(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 3) % 200); }

// The pages of the buffering, each drawn whole with the background once.
void draw_pages(uint16_t pages) {
  const DisplayState& d = display_state;
  const uint16_t offsets[3] = {d.page_base, d.page1_offset, d.page2_offset};
  for (uint16_t p = 0; p < pages; ++p)
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) mx_put_pixel(x, y, offsets[p], background(x, y));
}

// Where the monitor showed the cursor in a frame: the pixels that are not the background must be
// exactly the arrow's, at (x, y) - the hot spot (x = -1000 when none is shown).
bool cursor_in(const sim::Frame& f, int& x, int& y) {
  int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
  for (uint32_t py = 0; py < f.height; ++py)
    for (uint32_t px = 0; px < f.width; ++px)
      if (f.index_at(px, py) != background(px, py)) {
        if (f.index_at(px, py) != 255) return false;  // something else changed
        x0 = std::min(x0, static_cast<int>(px));
        y0 = std::min(y0, static_cast<int>(py));
        x1 = std::max(x1, static_cast<int>(px));
        y1 = std::max(y1, static_cast<int>(py));
      }
  if (x1 < 0) {
    x = -1000;
    return true;
  }
  x = x0;  // the arrow's top-left pixel is its point, (0, 0)
  y = y0;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      const int px = x + i, py = y + j;
      if (px >= static_cast<int>(f.width) || py >= static_cast<int>(f.height)) continue;
      if ((f.index_at(px, py) == 255) != Arrow::opaque(i, j)) return false;
    }
  return x1 < x + 8 && y1 < y + 8;
}

// Double and triple buffering, with the retrace timer: the mouse moves every frame, the program
// flips; every frame the monitor shows has the cursor once, where the mouse was when that page's
// flip was made, and the background everywhere else; the page the program is given to draw on
// never has it.
class MouseCursor : public MouseTest, public ::testing::WithParamInterface<int> {};

TEST_P(MouseCursor, IsOnEveryFrameShownOnceAndNowhereElse) {
  const bool triple = GetParam() == 3;
  ASSERT_NE(mx_set_mode(0, 320), -1);
  if (triple) mx_set_triple_buffer(200); else mx_set_double_buffer(200);
  draw_pages(static_cast<uint16_t>(GetParam()));
  mx_vsync_install(1);
  ASSERT_EQ(mx_mouse_install(), 1);
  Arrow arrow;
  storage.assign(mx_mouse_cursor_bytes(arrow.bitmap()), 0);
  mx_mouse_cursor(arrow.bitmap(), 0, 0, storage.data(), static_cast<uint16_t>(storage.size()));
  mx_mouse_show(1);
  FrameTaker taker;
  m().set_front_end(&taker);
  for (int i = 0; i < 60; ++i) {
    // Along the screen and past its right and bottom edges, where it is cut.
    const int x = (i * 13) % 330, y = (i * 7) % 205;
    mouse_to(x, y);
    const uint16_t page = display_state.hidden_page;
    taker.at_flip[page] = {mouse_state.x, mouse_state.y};
    mx_page_flip(0, 0);
    // The page to draw on now: the background alone.
    const uint16_t drawn = display_state.hidden_page;
    bool clean = true;
    if (!triple) while (vsync_requests.flip_pending) hw_pause();
    for (int py = 0; py < 200 && clean; py += 1)
      for (int px = 0; px < 320 && clean; px += 1) clean = mx_get_pixel(px, py, drawn) == background(px, py);
    EXPECT_TRUE(clean) << "the cursor left on the page given back, flip " << i;
  }
  m().run_for(50 * kMilli);
  int checked = 0;
  for (size_t i = 0; i < taker.frames.size(); ++i) {
    const sim::Frame& f = taker.frames[i];
    if (f.text || f.width != 320) continue;
    int x = 0, y = 0;
    ASSERT_TRUE(cursor_in(f, x, y)) << "frame " << f.number << ": not the background and one arrow";
    if (taker.expected[i].first == -1000) continue;  // the first frames, before a page was flipped to
    ASSERT_NE(x, -1000) << "frame " << f.number << " shows no cursor";
    EXPECT_EQ(x, taker.expected[i].first) << "frame " << f.number;
    EXPECT_EQ(y, taker.expected[i].second) << "frame " << f.number;
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

INSTANTIATE_TEST_SUITE_P(Pages, MouseCursor, ::testing::Values(2, 3), [](const auto& i) { return std::to_string(i.param) + "Pages"; });

// Without buffering the program moves the cursor itself on the page shown.
TEST_F(MouseTest, WithoutBufferingTheCursorMovesWhenDrawnAndPutsBackWhatItCovered) {
  ASSERT_NE(mx_set_mode(0, 320), -1);
  draw_pages(1);
  ASSERT_EQ(mx_mouse_install(), 1);
  Arrow arrow;
  storage.assign(mx_mouse_cursor_bytes(arrow.bitmap()), 0);
  mx_mouse_cursor(arrow.bitmap(), 2, 1, storage.data(), static_cast<uint16_t>(storage.size()));
  mouse_to(100, 50);
  mx_mouse_show(1);
  EXPECT_EQ(mx_get_pixel(98, 49, 0), 255) << "the hot spot at the mouse";
  mouse_to(200, 150);
  mx_mouse_draw();
  EXPECT_EQ(mx_get_pixel(98, 49, 0), background(98, 49));
  EXPECT_EQ(mx_get_pixel(198, 149, 0), 255);
  mx_mouse_show(0);
  for (int y = 140; y < 170; ++y)
    for (int x = 190; x < 215; ++x) ASSERT_EQ(mx_get_pixel(x, y, 0), background(x, y));
}

}  // namespace
