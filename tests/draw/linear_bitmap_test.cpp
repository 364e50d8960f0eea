// Linear images: conversion to planar bitmaps, and puts straight from linear memory, opaque and
// masked, clipped, against a pixel-by-pixel model of the whole display memory.
#include <gtest/gtest.h>

#include <vector>

#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::Bitmap;
using drawtest::DrawTest;
using drawtest::Noise;
using drawtest::Planes;

struct Image {
  int width, height;
  std::vector<uint8_t> pixels;
  // Random colours, about one in four of them 0.
  Image(int w, int h, uint32_t seed) : width(w), height(h), pixels(size_t(w) * h) {
    Noise n(seed);
    for (uint8_t& p : pixels) {
      const uint8_t v = n.next();
      p = (v & 3) == 0 ? 0 : v;
    }
  }
  uint8_t at(int i, int r) const { return pixels[size_t(r) * width + i]; }
};

struct Area {
  int left, top, right, bottom;  // pixels and lines, inclusive
};

class LinearTest : public DrawTest {
 protected:
  // The clipping rectangle as the bitmap puts read it (inclusive), within the logical screen.
  Area area() const {
    const DisplayState& d = display_state;
    return {std::max(0, 4 * d.clip_left), std::max<int>(0, d.clip_top), std::min<int>(4 * d.clip_right + 3, d.logical_width - 1),
            std::min<int>(d.clip_bottom, d.max_height - 1)};
  }

  void check_put(bool masked, int x, int y, uint16_t page, const Image& im) {
    SCOPED_TRACE(::testing::Message() << (masked ? "masked" : "opaque") << " " << im.width << " x " << im.height << " at (" << x
                                      << ", " << y << ") page " << page);
    Planes want = snapshot();
    const Area a = area();
    uint64_t stores = 0;
    bool planes[4] = {};
    for (int r = 0; r < im.height; ++r) {
      for (int i = 0; i < im.width; ++i) {
        const int px = x + i, py = y + r;
        if (px < a.left || px > a.right || py < a.top || py > a.bottom) continue;
        planes[px & 3] = true;
        if (masked && im.at(i, r) == 0) continue;
        want.pixel(page, bpl(), px, py) = im.at(i, r);
        ++stores;
      }
    }
    const size_t plane_count = size_t(planes[0] + planes[1] + planes[2] + planes[3]);
    m().clear_port_log();
    const uint64_t before = m().video_writes();
    const uint16_t result = masked ? mx_put_masked_linear(int16_t(x), int16_t(y), page, im.pixels.data(), uint16_t(im.width), uint16_t(im.height))
                                   : mx_put_linear(int16_t(x), int16_t(y), page, im.pixels.data(), uint16_t(im.width), uint16_t(im.height));
    EXPECT_EQ(result, plane_count == 0 ? 1 : 0);
    ASSERT_TRUE(matches(want));
    // One Map Mask write per plane touched, nothing else; a store per pixel written.
    EXPECT_EQ(port_writes(0x3C5).size(), plane_count);
    EXPECT_EQ(port_writes().size(), plane_count);
    EXPECT_EQ(m().video_writes() - before, stores);
    ASSERT_TRUE(registers_at_rest());
  }
};

TEST_F(LinearTest, PutsAtEveryPlaneAndWidthMatchTheModel) {
  for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 13, 70, 301}) {
    const Image im(w, 5, uint32_t(w));
    for (int x = 8; x < 12; ++x) {
      check_put(false, x, 3, 0, im);
      check_put(true, x, 11, 16000, im);
    }
  }
}

// Both edges of each axis are cut, at pixel precision, and an image wider and taller than the
// rectangle shows just the rectangle.
TEST_F(LinearTest, ClippedPutsShowWhatLiesInsideTheRectangle) {
  mx_set_clip_rect(10, 20, 29, 59);  // pixels 40 .. 119, lines 20 .. 59
  const Image small(13, 9, 3), large(150, 70, 4);
  const int positions[][2] = {{30, 30}, {35, 19}, {110, 55}, {38, 56}, {107, 14}, {60, 30}, {27, 50}, {120, 30}, {40, 60}, {-20, -5}};
  for (const auto& p : positions) {
    for (int k = 0; k < 4; ++k) {
      check_put(false, p[0] + k, p[1], 0, small);
      check_put(true, p[0] + k, p[1], 0, small);
    }
  }
  for (int k = 0; k < 4; ++k) {
    check_put(false, 20 + k, 5, 0, large);
    check_put(true, 20 + k, 5, 0, large);
  }
}

TEST_F(LinearTest, ClippedPutsNeverLeaveTheLogicalScreen) {
  mx_set_triple_buffer(200);              // the pages are 200 lines; clip_bottom stays 819
  mx_set_clip_rect(-10, -10, 300, 3000);  // past every edge of the screen
  const Image im(40, 30, 9);
  for (int k = 0; k < 4; ++k) {
    check_put(false, 300 + k, 185, display_state.hidden_page, im);
    check_put(true, -17 - k, -9, display_state.hidden_page, im);
    check_put(false, 320 + k, 10, display_state.hidden_page, im);  // wholly right of the screen
  }
}

// The conversion's layout byte by byte, then the converted bitmap drawn by the planar puts at
// x - phase gives the page that the put from linear memory gives at x.
TEST_F(LinearTest, ConvertedImagesDrawLikeTheLinearPut) {
  for (int w : {1, 3, 4, 6, 9, 16}) {
    const Image im(w, 4, uint32_t(40 + w));
    for (int phase = 0; phase < 4; ++phase) {
      SCOPED_TRACE(::testing::Message() << "width " << w << " phase " << phase);
      const int columns = (phase + w + 3) / 4;
      Bitmap b(uint8_t(columns), 4);
      b.bytes.push_back(0xEE);  // a guard byte after the bitmap
      ASSERT_EQ(mx_linear_to_planar(im.pixels.data(), uint16_t(w), 4, uint16_t(phase + 8), b.get()), columns);
      EXPECT_EQ(b.w(), columns);
      EXPECT_EQ(b.h(), 4);
      EXPECT_EQ(b.bytes.back(), 0xEE);
      for (int r = 0; r < 4; ++r)
        for (int bx = 0; bx < 4 * columns; ++bx) {
          const int i = bx - phase;
          ASSERT_EQ(b.at(bx, r), i >= 0 && i < w ? im.at(i, r) : 0) << "bitmap pixel (" << bx << ", " << r << ")";
        }
      const int x = 40 + phase;
      mx_put_masked_linear(int16_t(x), 7, 0, im.pixels.data(), uint16_t(w), 4);
      const Planes linear = snapshot();
      scramble(7);
      mx_put_masked_bitmap(uint16_t(x - phase), 7, 0, b.get());
      ASSERT_TRUE(matches(linear));
      scramble(7);
    }
  }
}

TEST_F(LinearTest, ImagesThatFitNoPlanarBitmapAreRefused) {
  std::vector<uint8_t> pixels(1021 * 2, 5);
  uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  PlanarBitmap* b = reinterpret_cast<PlanarBitmap*>(out);
  EXPECT_EQ(mx_linear_to_planar(pixels.data(), 0, 2, 0, b), 0);
  EXPECT_EQ(mx_linear_to_planar(pixels.data(), 4, 0, 0, b), 0);
  EXPECT_EQ(mx_linear_to_planar(pixels.data(), 4, 256, 0, b), 0);
  EXPECT_EQ(mx_linear_to_planar(pixels.data(), 1021, 2, 0, b), 0);  // 256 columns
  EXPECT_EQ(mx_linear_to_planar(pixels.data(), 1020, 2, 1, b), 0);  // 256 columns with the phase
  EXPECT_EQ(out[0], 0xAA);
  EXPECT_EQ(out[1], 0xAA);
  std::vector<uint8_t> room(2 + 4 * 255 * 2);
  EXPECT_EQ(mx_linear_to_planar(pixels.data(), 1020, 2, 0, reinterpret_cast<PlanarBitmap*>(room.data())), 255);
}

}  // namespace
