// The PNG of a displayed frame: its indices with their colours as the palette, or RGB when one
// index showed two colours; either way exactly the colours displayed.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/png_file.h"
#include "tests/host/child_process.h"
#include "tests/host/image_files.h"

namespace {

// A 40 x 30 frame of stripes in indices 0 to 5, each with a colour of its own; `two_colours`
// gives index 3 another colour in the bottom half, as a palette load during the frame would.
sim::Frame striped(bool two_colours) {
  sim::Frame f;
  f.width = 40;
  f.height = 30;
  f.index.resize(40 * 30);
  f.rgb.resize(40 * 30);
  for (uint32_t y = 0; y < 30; ++y)
    for (uint32_t x = 0; x < 40; ++x) {
      uint8_t k = static_cast<uint8_t>(x / 7);
      uint32_t c = k * 0x2A1503u + 0x010203u;
      if (two_colours && k == 3 && y >= 15) c = 0xFC00A8u;
      f.index[y * 40 + x] = k;
      f.rgb[y * 40 + x] = 0xFF000000u | c;
    }
  return f;
}

TEST(PngFile, AFrameIsWrittenWithExactlyItsColoursIndexedWhereItCanBe) {
  struct Case {
    const char* what;
    bool two_colours;
    int colour_type;  // in the PNG header: 3 indexed, 2 RGB
  };
  const Case cases[] = {{"one colour per index", false, 3}, {"an index in two colours", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hosttest::TempDir dir;
    sim::Frame f = striped(c.two_colours);
    std::string error;
    ASSERT_TRUE(host::write_png(dir / "f.png", f, error)) << error;
    hosttest::Image im;
    ASSERT_TRUE(hosttest::read_png(dir / "f.png", im, error)) << error;
    ASSERT_EQ(im.width, f.width);
    ASSERT_EQ(im.height, f.height);
    for (size_t i = 0; i < im.rgb.size(); ++i) ASSERT_EQ(im.rgb[i], f.rgb[i] & 0xFFFFFF) << "pixel " << i;
    std::string bytes = hosttest::read_file(dir / "f.png");
    ASSERT_GT(bytes.size(), 25u);
    EXPECT_EQ(static_cast<int>(bytes[25]), c.colour_type);
  }
}

}  // namespace
