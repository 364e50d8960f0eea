// A picture made with every kind of drawing, checked on the displayed frame. With MX_DRAW_PNG
// set to a file name the frame is also written as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/png_file.h"
#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::Bitmap;
using drawtest::DrawTest;

void draw_picture() {
  const uint8_t weave[16] = {17, 18, 17, 19, 18, 17, 19, 17, 17, 19, 17, 18, 19, 17, 18, 17};
  mx_pattern_rect(0, 0, 320, 200, 0, weave);
  mx_fill_rect(6, 6, 150, 60, 0, 1);      // blue
  mx_fill_rect(9, 9, 147, 57, 0, 15);     // white inside, 3-pixel border
  mx_fill_rect(13, 13, 14, 53, 0, 40);    // one-pixel red column
  mx_fill_rect(17, 13, 143, 14, 0, 44);   // one-pixel yellow line
  for (int i = 0; i < 8; ++i)             // bars starting at every x mod 4
    mx_fill_rect(static_cast<int16_t>(20 + 15 * i + i % 4), 20, static_cast<int16_t>(31 + 15 * i), 52, 0,
                 static_cast<uint16_t>(32 + 3 * i));

  // The shaded ball of the demonstration: sixteen concentric discs, captured as 8 x 32.
  mx_fill_rect(0, 0, 32, 32, 16000, 0);
  for (uint16_t p = 16; p >= 1; --p) mx_filled_circle(16 - p, 16 - p, 2 * p, 32 - p, 16000);
  static uint8_t ball_bytes[2 + 4 * 8 * 32];
  PlanarBitmap* ball = reinterpret_cast<PlanarBitmap*>(ball_bytes);
  mx_get_bitmap(0, 0, 8, 32, 16000, ball);
  mx_put_masked_bitmap(170, 10, 0, ball);
  mx_put_bitmap(205, 10, 0, ball);                       // opaque: its black corners show
  mx_put_masked_bitmap_mirror(272, 10, 0, ball, 1);
  mx_put_masked_bitmap_clip_xy(-13, 150, 0, ball);       // cut at the left edge
  mx_put_masked_bitmap_clip_xy(301, 185, 0, ball);       // cut at the right and bottom edges
  mx_put_bitmap_clip_xy(302, -20, 0, ball);              // opaque, cut at the top and right edges

  for (uint16_t d = 10; d <= 60; d += 10) mx_circle(static_cast<uint16_t>(190 - d / 2), static_cast<uint16_t>(110 - d / 2), d, 40 + d / 10, 0);
  mx_filled_circle(240, 80, 61, 2, 0);
  mx_circle(240, 80, 61, 14, 0);

  // A copy of the framed box below it, and the copy shifted one column right within itself.
  mx_copy_video_rect(6, 6, 150, 60, 26, 130, 0, 0, 320, 320);
  mx_shift_rect(28, 140, 160, 150, 32, 141, 0);
}

TEST_F(DrawTest, PictureOnTheDisplayedFrameIsWhatWasDrawn) {
  draw_picture();
  m().run_to_next_retrace_start();
  m().run_to_next_retrace_start();  // one whole frame scanned after the drawing
  const sim::Frame& f = m().vga().last_frame();
  ASSERT_EQ(f.width, 320u);
  ASSERT_EQ(f.height, 200u);
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 320; ++x) ASSERT_EQ(f.index_at(x, y), pixel(0, x, y)) << x << ", " << y;
  // Spot checks of what the eye expects: the box's border, its white inside, the ball's
  // bright middle on the page and its transparent corner showing the background.
  EXPECT_EQ(f.index_at(7, 30), 1);
  EXPECT_EQ(f.index_at(100, 55), 15);
  EXPECT_EQ(f.index_at(170 + 16, 10 + 16), 31);
  EXPECT_NE(f.index_at(170, 10), 0);
  EXPECT_EQ(f.index_at(205, 10), 0);
  EXPECT_TRUE(registers_at_rest());
  if (const char* path = std::getenv("MX_DRAW_PNG")) {
    std::string error;
    EXPECT_TRUE(host::write_png(path, f.width, f.height, f.rgb.data(), error)) << error;
  }
}

}  // namespace
