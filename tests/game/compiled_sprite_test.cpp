// Compiled sprites, as mximg writes them (the game example's mines, compiled from its PNG): the
// same pixels as the masked put of the same bitmap at every x mod 4, the same bytes stored and
// no more port writes, and nothing drawn (result 1) unless wholly inside the clipping rectangle.
#include <gtest/gtest.h>

#include "examples/game/enemies.h"
#include "game/game.h"
#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::DrawTest;

TEST_F(DrawTest, ACompiledSpriteDrawsWhatTheMaskedPutDraws) {
  ASSERT_EQ(enemies_sheet.frames, 4);
  for (int f = 0; f < enemies_sheet.frames; ++f)
    for (int16_t x = 40; x < 48; ++x) {
      SCOPED_TRACE(::testing::Message() << "frame " << f << " at x " << x);
      const drawtest::Planes before = snapshot();
      m().clear_port_log();
      const uint64_t m0 = m().video_writes();
      mx_put_masked_bitmap(uint16_t(x), 30, 0, enemies_bitmaps[f]);
      const uint64_t masked_writes = m().video_writes() - m0, masked_ports = port_writes().size();
      const drawtest::Planes want = snapshot();
      // Back to the noise, then the compiled form.
      for (int p = 0; p < 4; ++p) std::memcpy(m().vga().memory().plane(p), &before.bytes[p * drawtest::kPlaneBytes], drawtest::kPlaneBytes);
      m().clear_port_log();
      const uint64_t w0 = m().video_writes();
      ASSERT_EQ(mx_put_compiled_sprite(x, 30, 0, enemies_compiled[f]), 0);
      EXPECT_EQ(m().video_writes() - w0, masked_writes) << "the same bytes stored";
      EXPECT_LE(port_writes().size(), masked_ports);
      ASSERT_TRUE(matches(want));
      ASSERT_TRUE(registers_at_rest());
      EXPECT_LE(port_writes(0x3C5).size(), 4u) << "one Map Mask write a block";
    }
}

// Wholly inside, or not at all: at each edge of a clipping window, one pixel in and one out.
TEST_F(DrawTest, ACompiledSpriteOnlyDrawsWhollyInside) {
  mx_set_clip_rect(10, 20, 40, 100);  // pixels 40 .. 163, rows 20 .. 100
  const CompiledSprite* s = enemies_compiled[0];
  const int w = 4 * s->width, h = s->height;
  struct Case {
    int x, y, result;
  };
  for (const Case& c : {Case{40, 20, 0}, Case{39, 20, 1}, Case{164 - w, 101 - h, 0}, Case{165 - w, 50, 1}, Case{50, 19, 1},
                        Case{50, 102 - h, 1}, Case{-8, 50, 1}}) {
    m().clear_port_log();
    EXPECT_EQ(mx_put_compiled_sprite(int16_t(c.x), int16_t(c.y), 0, s), c.result) << "at (" << c.x << ", " << c.y << ")";
    if (c.result == 1) {
      EXPECT_TRUE(m().port_log().empty());
    }
  }
}

}  // namespace

#include <png.h>

#include "sunset_sheet.h"  // written by mximg at build time: 5 cells of 13 x 10, 4 phases, compiled

namespace {

// mximg's sheet: cell f of the picture (cells row by row), each phase's bitmap drawn at x - p
// shows the cell at x exactly (its pixel 0 at bitmap pixel p), the fewest columns wide; the
// compiled frame draws what the phase-0 bitmap draws.
TEST_F(DrawTest, ASheetsPhasesShowEachCellAtItsPlace) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, SUNSET_PNG));
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(sunset_sheet.frames, 5);
  ASSERT_EQ(sunset_sheet.phases, 4);
  // The picture's colours as the sheet's indices: the palette entry of each pixel's colour.
  auto index_of = [&](int x, int y) {
    const uint8_t* p = &rgb[3 * (y * img.width + x)];
    for (int k = 0; k < sunset_colours; ++k) {
      const uint8_t* c = &sunset_palette[3 * k];
      if (c[0] == (p[0] * 63 + 127) / 255 && c[1] == (p[1] * 63 + 127) / 255 && c[2] == (p[2] * 63 + 127) / 255) return k;
    }
    return -1;
  };
  for (int f = 0; f < 5; ++f)
    for (int p = 0; p < 4; ++p) {
      SCOPED_TRACE(::testing::Message() << "cell " << f << ", phase " << p);
      const PlanarBitmap* b = sunset_sheet.bitmaps[4 * f + p];
      EXPECT_EQ(b->width, (p + 13 + 3) / 4);
      clear_planes();
      const int x = 40 + p;
      mx_put_bitmap(uint16_t(x - p), 20, 0, b);
      const int cx = f % 3 * 13, cy = f / 3 * 10;  // 48 pixels hold three cells across
      for (int r = 0; r < 10; ++r)
        for (int i = 0; i < 13; ++i) ASSERT_EQ(pixel(0, x + i, 20 + r), index_of(cx + i, cy + r)) << "pixel " << i << ", " << r;
    }
  for (int f = 0; f < 5; ++f) {
    clear_planes();
    mx_put_masked_bitmap(41, 20, 0, sunset_sheet.bitmaps[4 * f]);
    const drawtest::Planes want = snapshot();
    clear_planes();
    ASSERT_EQ(mx_put_compiled_sprite(41, 20, 0, sunset_sheet.compiled[f]), 0);
    ASSERT_TRUE(matches(want)) << "compiled frame " << f;
  }
}

}  // namespace
