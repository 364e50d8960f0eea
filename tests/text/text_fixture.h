// Text on page 0 of mode 0 (320 x 200, 80 bytes per line) on the virtual PC: a background
// painted straight into the planes, and the picture a glyph should leave, built pixel by pixel
// from the font's own rows so that it can be compared with the page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "tests/support/sim_fixture.h"
#include "text/text.h"

namespace texttest {

constexpr int kWidth = 320;
constexpr uint16_t kPage = 0;

// The expected picture of a band of rows of the page.
struct Canvas {
  int top, rows;
  std::vector<uint8_t> px;
  Canvas(int top_row, int n, uint8_t background) : top(top_row), rows(n), px(static_cast<size_t>(kWidth) * n, background) {}
  uint8_t& at(int x, int y) { return px[static_cast<size_t>(y - top) * kWidth + x]; }
  // Rows of a glyph: bit 7 leftmost when `rom_order`, bit 0 leftmost otherwise. Clear bits leave the pixel.
  void glyph(const uint8_t* rows_of_glyph, int height, int x, int y, uint8_t colour, bool rom_order) {
    for (int r = 0; r < height; ++r)
      for (int j = 0; j < 8; ++j) {
        int bit = rom_order ? 7 - j : j;
        if ((rows_of_glyph[r] >> bit) & 1) at(x + j, y + r) = colour;
      }
  }
  void rect(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) at(x, y) = colour;
  }
};

// A user font image: the four header bytes, then the records.
inline std::vector<uint8_t> user_font(uint8_t first, uint8_t height, uint8_t width, const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> image = {first, 0xEE, height, width};
  for (const auto& r : records) image.insert(image.end(), r.begin(), r.end());
  return image;
}
inline const UserFont* as_font(const std::vector<uint8_t>& image) { return reinterpret_cast<const UserFont*>(image.data()); }

class TextTest : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    mx_set_mode(0, 320);
    mx_text_init();
  }
  uint8_t pixel(int x, int y) { return m().vga().page_pixel(kPage, display_state.bytes_per_line, x, y); }
  void paint(int top, int rows, uint8_t colour) {
    for (int y = top; y < top + rows; ++y)
      for (int x = 0; x < kWidth; ++x)
        m().vga().memory().plane(x & 3)[static_cast<uint16_t>(kPage + y * display_state.bytes_per_line + x / 4)] = colour;
  }
  // Every pixel of the canvas's band against the page; reports the first few differences.
  ::testing::AssertionResult page_matches(const Canvas& c) {
    int bad = 0;
    std::string where;
    for (int y = c.top; y < c.top + c.rows; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t want = c.px[static_cast<size_t>(y - c.top) * kWidth + x];
        uint8_t got = pixel(x, y);
        if (want != got && ++bad <= 5)
          where += " (" + std::to_string(x) + "," + std::to_string(y) + ") want " + std::to_string(want) + " got " + std::to_string(got);
      }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " pixels differ:" << where;
  }
};

}  // namespace texttest
