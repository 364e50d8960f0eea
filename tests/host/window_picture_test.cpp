// The window's picture of each mode: the window opens at the largest whole multiple of the mode's
// picture that fits the screen and follows the program's mode, the picture is 4:3, and every line
// and every column of the mode reaches the window, in order, however the mode's pixel count
// compares with the picture's. Read back from the window as the X server holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/mode_tables.h"
#include "platform/host/picture_scale.h"
#include "tests/host/window_fixture.h"

namespace {

using namespace std::chrono_literals;
using hosttest::Image;

constexpr uint32_t kScreenWidth = 1024, kScreenHeight = 768;  // the test's Xvfb
constexpr uint32_t kTitleRoom = 40;                            // what the runner leaves the title bar

// The picture inside the window: the pixels whose blue is on (the stripes' blue is half on
// everywhere), the black around them off.
struct Bounds {
  uint32_t x0, y0, x1, y1;
};
Bounds picture_bounds(const Image& im) {
  Bounds b{im.width, im.height, 0, 0};
  for (uint32_t y = 0; y < im.height; ++y)
    for (uint32_t x = 0; x < im.width; ++x)
      if ((im.at(x, y) & 0xFF) > 64) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
      }
  return b;
}

// The runs of one parity along a line of host pixels, each taken as odd when its channel is
// nearer full than off: every line of the mode reaching the window, in order, makes one run
// each (a line weighs more than half in at least one host pixel when the picture has a pixel
// for every line). `mixed`: some pixel is neither full nor off.
uint32_t runs(const std::vector<uint32_t>& channel, bool& mixed) {
  uint32_t n = 0;
  int last = -1;
  mixed = false;
  for (uint32_t v : channel) {
    if (v != 0 && v != 255) mixed = true;
    int parity = v >= 128;
    if (n == 0 && parity != 0) return 0;  // the first line and column are even
    if (parity != last) ++n;
    last = parity;
  }
  return n;
}

class WindowPicture : public hosttest::WindowTest {};

TEST_F(WindowPicture, EveryLineAndColumnOfEachOfTheFourteenModesReachesTheWindow) {
  hosttest::Child c({MODE_STRIPES}, io.path(), env());
  ASSERT_TRUE(c.started());
  unsigned long window = client->wait_for_window("mode-stripes", 15s);
  ASSERT_NE(window, 0u) << c.err();
  for (int mode = 0; mode < kModeCount; ++mode) {
    const uint32_t w = mode_table_width(mode_tables[mode]), h = mode_table_height(mode_tables[mode]);
    SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(w) + " x " + std::to_string(h));
    // The largest whole multiple of the mode's picture that fits the screen.
    const host::PictureSize base = host::base_picture(w, h);
    uint32_t k = 1;
    while ((k + 1) * base.width <= kScreenWidth && (k + 1) * base.height <= kScreenHeight - kTitleRoom) ++k;
    const uint32_t ww = k * base.width, wh = k * base.height;
    ASSERT_TRUE(size_becomes(window, ww, wh)) << "the window did not take the mode's picture at " << k << " times";
    EXPECT_EQ(ww % w, 0u) << "whole pixels across";
    EXPECT_EQ(ww * 3, wh * 4) << "a 4:3 window";
    EXPECT_GE(wh, h) << "a row for every line";

    Image shot;
    ASSERT_TRUE(grab_until(window, shot, [&](const Image& im) {
      if (im.width != ww || im.height != wh) return false;
      Bounds b = picture_bounds(im);
      return b.x1 > b.x0 && (b.x1 - b.x0) * 3 == (b.y1 - b.y0) * 4 && (b.x1 - b.x0) >= ww - 1;
    })) << "the stripes never filled the window";
    const Bounds b = picture_bounds(shot);
    const uint32_t pw = b.x1 - b.x0, ph = b.y1 - b.y0;
    const bool whole = pw % w == 0 && ph % h == 0;
    // Down three columns and across three rows of the picture.
    for (uint32_t i = 1; i <= 3; ++i) {
      std::vector<uint32_t> down, across;
      const uint32_t x = b.x0 + pw * i / 4, y = b.y0 + ph * i / 4;
      for (uint32_t yy = b.y0; yy < b.y1; ++yy) down.push_back(shot.at(x, yy) >> 16 & 0xFF);
      for (uint32_t xx = b.x0; xx < b.x1; ++xx) across.push_back(shot.at(xx, y) >> 8 & 0xFF);
      bool mixed_lines = false, mixed_columns = false;
      EXPECT_EQ(runs(down, mixed_lines), h) << "the lines down the picture at x = " << x;
      EXPECT_EQ(runs(across, mixed_columns), w) << "the columns across the picture at y = " << y;
      if (whole) EXPECT_FALSE(mixed_lines || mixed_columns) << "whole factors, yet mixed pixels";
    }
    type(window, {"space"});
  }
  ASSERT_TRUE(c.wait(15s)) << "still running after the last mode";
  EXPECT_EQ(c.status(), 0) << c.err();
}

// --scale K keeps its meaning: K times the mode's picture (K x 320 by K x 240 for 320 x 200),
// followed into the next mode; a window the user resized keeps its size, the picture in it the
// largest 4:3 that fits, centred.
TEST_F(WindowPicture, ScaleGivesThatMultipleOfEachModesPictureAndAResizedWindowKeepsItsSize) {
  hosttest::Child c({MODE_STRIPES, "--scale", "1"}, io.path(), env());
  ASSERT_TRUE(c.started());
  unsigned long window = client->wait_for_window("mode-stripes", 15s);
  ASSERT_NE(window, 0u) << c.err();
  EXPECT_TRUE(size_becomes(window, 320, 240));
  for (int step = 0; step < 5; ++step) type(window, {"space"});  // to mode 5, 320 x 400
  EXPECT_TRUE(size_becomes(window, 640, 480));
  auto resized = hosttest::run({"xdotool", "windowsize", std::to_string(window), "500", "500"}, io.path(), 15s, env());
  ASSERT_EQ(resized.status, 0) << resized.err;
  ASSERT_TRUE(size_becomes(window, 500, 500));
  type(window, {"space"});  // mode 6, 320 x 480: the user's size stays
  Image shot;
  // Grabbed until the new mode's stripes are drawn whole.
  ASSERT_TRUE(grab_until(window, shot, [&](const Image& im) {
    Bounds b = picture_bounds(im);
    return im.width == 500 && b.x1 - b.x0 == 500 && b.y1 - b.y0 == 375;
  })) << "not the largest 4:3 picture in 500 x 500";
  const Bounds b = picture_bounds(shot);
  EXPECT_EQ(b.x1 - b.x0, 500u);
  EXPECT_EQ(b.y1 - b.y0, 375u);
  EXPECT_EQ(b.y0, (500u - 375u) / 2) << "centred";
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(client->window_size(window, w, h));
  EXPECT_EQ(w, 500u);
  EXPECT_EQ(h, 500u);
  c.signal(SIGTERM);
  ASSERT_TRUE(c.wait(15s));
}

}  // namespace
