// Both ROM fonts on the displayed page, looked at where the monitor shows them: the frame the
// virtual PC scans out. With MX_PNG_DIR set, the frame is also written there as a PNG.
#include <cstdlib>

#include "draw/draw.h"
#include "platform/host/png_file.h"
#include "tests/text/text_fixture.h"

namespace texttest {
namespace {

TEST_F(TextTest, BothRomFontsShowInTheDisplayedFrame) {
  mx_fill_rect(0, 0, 320, 200, kPage, 1);  // dark blue
  mx_printf(4, 4, kPage, 15, "8 x 8:  Tripple Buffering and");
  mx_printf(4, 13, kPage, 14, "interrupt driven %d%%", 100);
  mx_set_font(1);
  mx_bg_printf(4, 30, kPage, 15, 4, "8 x 14: Vsync handler demo");
  mx_printf(4, 46, kPage, 10, "\x01 \x03 \x04 \x05 \x06 \xDB\xB2\xB1\xB0 \xC9\xCD\xBB");

  uint64_t n = m().vga().frames_completed();
  while (m().vga().frames_completed() < n + 2) m().run_for(sim::kPicosPerMicro * 1000);
  const sim::Frame& f = m().vga().last_frame();
  ASSERT_EQ(f.width, 320u);
  ASSERT_EQ(f.height, 200u);

  Canvas want(0, 200, 1);
  const uint8_t* f8 = hw_bios_rom_font(0x03);
  const uint8_t* f14 = hw_bios_rom_font(0x02);
  auto line = [&](const char* s, const uint8_t* font, int h, int x, int y, uint8_t colour, int bg) {
    for (; *s; ++s, x += 8) {
      if (bg >= 0) want.rect(x, y, x + 8, y + h, static_cast<uint8_t>(bg));
      want.glyph(font + static_cast<uint8_t>(*s) * h, h, x, y, colour, true);
    }
  };
  line("8 x 8:  Tripple Buffering and", f8, 8, 4, 4, 15, -1);
  line("interrupt driven 100%", f8, 8, 4, 13, 14, -1);
  line("8 x 14: Vsync handler demo", f14, 14, 4, 30, 15, 4);
  line("\x01 \x03 \x04 \x05 \x06 \xDB\xB2\xB1\xB0 \xC9\xCD\xBB", f14, 14, 4, 46, 10, -1);
  int bad = 0;
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 320; ++x) bad += f.index_at(x, y) != want.px[y * 320 + x];
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(f.rgb_at(13, 31), 0xFFAA0000u);  // the space's painted cell, in default red (42, 0, 0)

  if (const char* dir = std::getenv("MX_PNG_DIR")) {
    std::string error;
    EXPECT_TRUE(host::write_png(std::string(dir) + "/text_fonts.png", f.width, f.height, f.rgb.data(), error)) << error;
  }
}

}  // namespace
}  // namespace texttest
