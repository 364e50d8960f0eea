// The demonstration program's frames as the tests expect them, worked out here rather than taken
// from the program: the ball's path from its start values and bounce rule, and the picture a
// frame shows with the ball at a step of that path. A fixture for the tests that run the demo.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "demo/palette_cycler.h"
#include "display/display.h"
#include "draw/draw.h"
#include "platform/sim/frame.h"
#include "platform/sim/rom_fonts.h"
#include "tests/support/sim_fixture.h"

namespace mxtest {

struct BallPosition {
  int x, y;
};

// The ball's motion: from (50, 50), one pixel right and two down a step, each axis turning when
// the 32-pixel ball would leave the screen.
struct BallMotion {
  float x = 50.0f, y = 50.0f, dx = 1.0f, dy = 2.0f;
  BallPosition position() const { return {static_cast<int>(x), static_cast<int>(y)}; }
  void step() {
    x += dx;
    if (x < 0.0f || x + 32.0f > 319.0f) dx = -dx;
    y += dy;
    if (y < 0.0f || y + 32.0f > 199.0f) dy = -dy;
  }
};

// Steps 0 .. n - 1 of the path.
inline std::vector<BallPosition> demo_ball_path(size_t n) {
  std::vector<BallPosition> path;
  BallMotion b;
  for (size_t i = 0; i < n; ++i, b.step()) path.push_back(b.position());
  return path;
}

// Step n of the path.
inline BallPosition demo_ball_at(uint64_t n) {
  BallMotion b;
  for (uint64_t i = 0; i < n; ++i) b.step();
  return b.position();
}

using DemoPicture = std::array<std::array<uint8_t, 320>, 200>;

// The palette indices of the 320 x 200 picture of a frame.
inline DemoPicture shown_picture(const sim::Frame& f) {
  DemoPicture pic{};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pic[y][x] = f.index_at(x, y);
  return pic;
}

class DemoTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The ball as sixteen concentric discs drawn with the library's own filled circle, as the
    // demo draws it before capturing it.
    mx_set_mode(0, 320);
    for (int r = 16; r >= 1; --r) mx_filled_circle(16 - r, 16 - r, 2 * r, 32 - r, 0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ball_[y][x] = m().vga().page_pixel(0, 80, x, y);
    SimTest::SetUp();  // the demo starts on a fresh machine, with its own records as loaded
    std::memset(palette_band, 0, sizeof palette_band);
    cycle_countdown = 4;
  }

  // The picture a frame should show with the ball at p: background 0, the ball's coloured
  // pixels inside the page, the two captions from the 8 x 8 ROM font over it in colour 20.
  DemoPicture expected(BallPosition p) const {
    DemoPicture pic{};
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        int px = p.x + x, py = p.y + y;
        if (ball_[y][x] && px >= 0 && px < 320 && py >= 0 && py < 200) pic[py][px] = ball_[y][x];
      }
    caption(pic, 0, "Tripple Buffering and interrupt driven");
    caption(pic, 9, "Vsync handler demo program");
    return pic;
  }

  std::array<std::array<uint8_t, 32>, 32> ball_{};

 private:
  static void caption(DemoPicture& pic, int y, const char* text) {
    for (int i = 0; text[i]; ++i)
      for (int r = 0; r < 8; ++r) {
        uint8_t row = sim::rom_font_8x8[static_cast<uint8_t>(text[i]) * 8 + r];
        for (int b = 0; b < 8; ++b)
          if (row & (0x80 >> b) && 8 * i + b < 320) pic[y + r][8 * i + b] = 20;
      }
  }
};

}  // namespace mxtest
