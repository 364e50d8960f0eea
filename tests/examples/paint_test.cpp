// Paint, driven by the virtual mouse: a colour chosen on the bar, a stroke drawn with the left
// button, part of it drawn over in black with the right one. Every page must hold every stroke
// (each is drawn on a page as it comes back to be drawn on, three frames in a row), and nothing
// of the cursor but the one where the mouse is now, on the pages shown.
#include <gtest/gtest.h>

#include "mouse/mouse.h"
#include "tests/examples/example_run.h"

extern "C" int paint_main(void);

namespace {

using namespace extest;

class Paint : public ExampleTest {};

TEST_F(Paint, StrokesReachEveryPageInTheirColoursAndTheCursorLeavesNothing) {
  sim::Machine& mc = m();
  auto move = [&](double s, int x, int y) { mc.mouse_move_to(at_seconds(s), x, y); };
  auto button = [&](double s, uint8_t b, bool down) { mc.mouse_button(at_seconds(s), b, down); };
  move(0.3, 90, 192);  // red, the fifth colour of the bar
  button(0.35, sim::Mouse::kLeft, true);
  button(0.4, sim::Mouse::kLeft, false);
  move(0.5, 40, 50);
  button(0.6, sim::Mouse::kLeft, true);
  for (int i = 1; i <= 20; ++i) move(0.6 + 0.01 * i, 40 + 10 * i, 50);  // ten pixels a packet, several a frame
  button(0.9, sim::Mouse::kLeft, false);
  move(1.0, 140, 40);
  button(1.05, sim::Mouse::kRight, true);
  move(1.1, 140, 60);
  button(1.2, sim::Mouse::kRight, false);
  move(1.3, 200, 120);
  // The pages as the last frame before the end left them (the text mode clears them after).
  Picture last;
  std::vector<Picture> pages(3, blank_picture(320, 200, 0));
  ASSERT_EQ(run(paint_main, {}, 1.6,
                [&](const sim::Frame& f) {
                  last = picture_of(f);
                  for (int p = 0; p < 3; ++p)
                    for (int y = 0; y < 200; ++y)
                      for (int x = 0; x < 320; ++x) pages[p].at(x, y) = mc.vga().page_pixel(16000 * p, 80, x, y);
                }),
            0);
  EXPECT_EQ(output_.rfind("strokes drawn: 2, ", 0), 0u) << output_;

  // The picture: the red stroke two pixels wide, from 40 to 241 on rows 50 and 51, and the black
  // one over it at columns 140 and 141 from row 40 to 61.
  Picture want = blank_picture(320, 184, 0);
  for (int y = 50; y <= 51; ++y)
    for (int x = 40; x <= 241; ++x) want.at(x, y) = 4;
  for (int y = 40; y <= 61; ++y)
    for (int x = 140; x <= 141; ++x) want.at(x, y) = 0;
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const Picture& got = pages[p];
    int wrong = 0;
    for (int y = 0; y < 184; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool under_cursor = x >= 200 && x < 212 && y >= 120 && y < 132;
        if (got.at(x, y) != want.at(x, y) && !(under_cursor && (got.at(x, y) == 15 || got.at(x, y) == 16)) && wrong++ < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(got.at(x, y));
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(got.at(80, 185), 15) << "red's box framed";
    EXPECT_EQ(got.at(240, 185), 8) << "the first colour's not";
  }
  // The last frame shows the arrow's point and edge at the mouse.
  ASSERT_EQ(last.width, 320u);
  EXPECT_EQ(last.at(200, 120), 16);
  EXPECT_EQ(last.at(201, 122), 15);
  EXPECT_EQ(last.at(199, 120), 0);
}

}  // namespace
