// Register files as the program sees them through the ports.
#include <gtest/gtest.h>

#include "display/display.h"
#include "tests/support/sim_fixture.h"
#include "text/text.h"

namespace {

using VgaRegisterFiles = mxtest::SimTest;

TEST_F(VgaRegisterFiles, CrtcIndicesZeroToSevenAreWriteProtectedByBitSevenOfIndex11h) {
  hw_bios_set_mode(0x13);
  const auto& crtc = m().vga().regs().crtc;
  ASSERT_TRUE(crtc[0x11] & 0x80);  // the BIOS leaves the protection on
  hw_out16(0x3D4, 0x6B00);
  hw_out16(0x3D4, 0x0006);
  hw_out16(0x3D4, 0x0007);  // Overflow: only the line compare bit 8 (bit 4) gets through
  EXPECT_EQ(crtc[0x00], 0x5F);
  EXPECT_EQ(crtc[0x06], 0xBF);
  EXPECT_EQ(crtc[0x07], 0x1F & ~0x10);
  hw_out16(0x3D4, 0x0F09);  // index 09h is not protected
  EXPECT_EQ(crtc[0x09], 0x0F);
  // Clear the protection the way the mode set does: read, mask, write back.
  hw_out8(0x3D4, 0x11);
  uint8_t v = hw_in8(0x3D5);
  hw_out8(0x3D5, v & 0x7F);
  hw_out16(0x3D4, 0x6B00);
  EXPECT_EQ(crtc[0x00], 0x6B);
}

TEST_F(VgaRegisterFiles, ReadingInputStatusResetsTheAttributeFlipFlop) {
  hw_bios_set_mode(0x13);
  const auto& r = m().vga().regs();
  hw_in8(0x3DA);
  hw_out8(0x3C0, 0x33);  // index 13h with the palette source bit
  ASSERT_TRUE(r.attr_data_next);
  hw_in8(0x3DA);         // back to the index state before the data byte
  hw_out8(0x3C0, 0x31);  // taken as an index: 11h
  hw_out8(0x3C0, 0x05);  // data for 11h
  EXPECT_EQ(r.attr[0x11], 0x05);
  EXPECT_EQ(r.attr[0x13], 0x00);
  EXPECT_FALSE(r.attr_data_next);
  EXPECT_EQ(hw_in8(0x3C1), 0x05);
}

TEST_F(VgaRegisterFiles, DacIndexAdvancesAfterEveryThirdComponent) {
  hw_out8(0x3C8, 254);
  const uint8_t colours[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  hw_out8_block(0x3C9, colours, 9);  // entries 254, 255 and then 0
  const auto& dac = m().vga().dac();
  EXPECT_EQ(dac.entry(254)[0], 1);
  EXPECT_EQ(dac.entry(255)[2], 6);
  EXPECT_EQ(dac.entry(0)[0], 7);
  EXPECT_EQ(dac.entry(0)[2], 9);
  hw_out8(0x3C7, 255);
  uint8_t back[6];
  hw_in8_block(0x3C9, back, 6);
  const uint8_t want[] = {4, 5, 6, 7, 8, 9};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], want[i]);
  hw_out8(0x3C8, 10);
  hw_out8(0x3C9, 0xFF);  // six bits are kept
  hw_out8(0x3C9, 0x40);
  hw_out8(0x3C9, 0x3F);
  EXPECT_EQ(dac.entry(10)[0], 0x3F);
  EXPECT_EQ(dac.entry(10)[1], 0x00);
  EXPECT_EQ(dac.rgb(10), 0xFFFF00FFu);  // 6-bit 63 becomes 8-bit 255
}

// A write of either index starts the component counter at red again: components sent before it
// that did not make a whole triplet are dropped, and a read starts at the new entry's red.
TEST_F(VgaRegisterFiles, AnIndexWriteRestartsTheComponentCounterAtRed) {
  const auto& dac = m().vga().dac();
  hw_out8(0x3C8, 20);
  hw_out8(0x3C9, 11);
  hw_out8(0x3C9, 12);  // a triplet cut short
  hw_out8(0x3C8, 30);
  const uint8_t colours[] = {1, 2, 3};
  hw_out8_block(0x3C9, colours, 3);
  EXPECT_EQ(dac.entry(30)[0], 1);
  EXPECT_EQ(dac.entry(30)[1], 2);
  EXPECT_EQ(dac.entry(30)[2], 3);
  EXPECT_NE(dac.entry(20)[0], 11);  // never completed, never stored
  hw_out8(0x3C7, 30);
  EXPECT_EQ(hw_in8(0x3C9), 1);  // a component read, then the read index again
  hw_out8(0x3C7, 30);
  uint8_t back[3];
  hw_in8_block(0x3C9, back, 3);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[1], 2);
  EXPECT_EQ(back[2], 3);
}

TEST_F(VgaRegisterFiles, BiosModeSetsLeaveTheStandardValuesAndPalette) {
  hw_bios_set_mode(0x13);
  const auto& r = m().vga().regs();
  EXPECT_EQ(r.misc, 0x63);
  const uint8_t seq[] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.seq[i], seq[i]);
  EXPECT_EQ(r.crtc[0x09], 0x41);
  EXPECT_EQ(r.crtc[0x14], 0x40);
  EXPECT_EQ(r.gc[0x05], 0x40);
  EXPECT_EQ(r.attr[0x10], 0x41);
  const auto& dac = m().vga().dac();
  const uint8_t expect[][4] = {{6, 42, 21, 0}, {15, 63, 63, 63}, {16, 0, 0, 0}, {23, 24, 24, 24},
                               {31, 63, 63, 63}, {32, 0, 0, 63}, {40, 63, 0, 0}, {104, 0, 0, 28},
                               {247, 11, 12, 16}, {248, 0, 0, 0}};
  for (const auto& e : expect) {
    EXPECT_EQ(dac.entry(e[0])[0], e[1]) << int(e[0]);
    EXPECT_EQ(dac.entry(e[0])[1], e[2]) << int(e[0]);
    EXPECT_EQ(dac.entry(e[0])[2], e[3]) << int(e[0]);
  }
  hw_bios_set_mode(0x03);
  EXPECT_EQ(r.misc, 0x67);
  EXPECT_EQ(r.crtc[0x09], 0x4F);
  EXPECT_EQ(r.attr[0x06], 0x14);
  EXPECT_EQ(m().bda().video_mode, 0x03);
}

TEST_F(VgaRegisterFiles, RomFontsHoldCodePage437) {
  const uint8_t* f8 = hw_bios_rom_font(0x03);
  const uint8_t* f14 = hw_bios_rom_font(0x02);
  ASSERT_NE(f8, nullptr);
  ASSERT_NE(f14, nullptr);
  auto rows = [](const uint8_t* g, int n) {
    int bits = 0;
    for (int i = 0; i < n; ++i) bits += __builtin_popcount(g[i]);
    return bits;
  };
  EXPECT_EQ(rows(f8 + ' ' * 8, 8), 0);
  EXPECT_EQ(rows(f8 + 0xDB * 8, 8), 64);  // full block
  EXPECT_EQ(rows(f14 + 0xDB * 14, 14), 14 * 8);
  EXPECT_GT(rows(f8 + 'A' * 8, 8), 10);
  EXPECT_GT(rows(f8 + 0x01 * 8, 8), 10);  // the smiling face of code 01h
  // Code 0C4h is a horizontal line: one row fully set, the rest clear.
  int full = 0, empty = 0;
  for (int i = 0; i < 8; ++i) {
    full += f8[0xC4 * 8 + i] == 0xFF;
    empty += f8[0xC4 * 8 + i] == 0x00;
  }
  EXPECT_EQ(full, 1);
  EXPECT_EQ(empty, 7);
}

// Another video BIOS's glyphs: the font service hands them out, text drawn with the 8 x 8 font
// shows them, and a reset (or null) gives back the built-in sets.
TEST_F(VgaRegisterFiles, RomFontsCanBeThoseOfAnotherVideoBios) {
  const uint8_t* built_in_8x8 = hw_bios_rom_font(0x03);
  const uint8_t* built_in_8x14 = hw_bios_rom_font(0x02);
  const uint8_t* built_in_8x16 = hw_bios_rom_font(0x06);
  static uint8_t other_8x8[256 * 8];
  static uint8_t other_8x14[256 * 14];
  for (int i = 0; i < 256 * 8; ++i) other_8x8[i] = static_cast<uint8_t>(i * 7 + 1);
  for (int i = 0; i < 256 * 14; ++i) other_8x14[i] = static_cast<uint8_t>(i * 5 + 3);
  other_8x8['A' * 8] = 0x81;  // dots 0 and 7 of the top row
  m().set_rom_fonts(other_8x8, other_8x14);
  EXPECT_EQ(hw_bios_rom_font(0x03), other_8x8);
  EXPECT_EQ(hw_bios_rom_font(0x04), other_8x8 + 128 * 8);
  EXPECT_EQ(hw_bios_rom_font(0x02), other_8x14);
  EXPECT_EQ(hw_bios_rom_font(0x06), built_in_8x16);

  mx_set_mode(0, 320);
  mx_text_init();
  mx_put_char('A', 0, 0, 0, 9);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(m().vga().page_pixel(0, 80, x, 0), x == 0 || x == 7 ? 9 : 0) << x;

  m().set_rom_fonts(nullptr, other_8x14);
  EXPECT_EQ(hw_bios_rom_font(0x03), built_in_8x8);
  EXPECT_EQ(hw_bios_rom_font(0x02), other_8x14);
  m().reset();
  EXPECT_EQ(hw_bios_rom_font(0x02), built_in_8x14);
}

}  // namespace
