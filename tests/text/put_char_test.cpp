// Fonts and single characters: selection, widths, the ROM fonts' bit order, the user font's
// rows at every pixel alignment, and what a blank row or glyph costs.
#include "tests/text/text_fixture.h"

namespace texttest {
namespace {

TEST(BitReverseTable, EveryEntryIsItsIndexMirrored) {
  EXPECT_EQ(FontState::bit_reverse_table[0x01], 0x80);
  EXPECT_EQ(FontState::bit_reverse_table[0x03], 0xC0);
  EXPECT_EQ(FontState::bit_reverse_table[0x80], 0x01);
  for (int i = 0; i < 256; ++i)
    for (int b = 0; b < 8; ++b)
      EXPECT_EQ((FontState::bit_reverse_table[i] >> (7 - b)) & 1, (i >> b) & 1) << i;
}

TEST_F(TextTest, InitMakesThe8x8RomFontCurrentWithWidth8ForEveryCode) {
  EXPECT_EQ(font_state.rom_font_8x8, hw_bios_rom_font(0x03));
  EXPECT_EQ(font_state.rom_font_8x14, hw_bios_rom_font(0x02));
  EXPECT_EQ(font_state.font_data, font_state.rom_font_8x8);
  EXPECT_EQ(font_state.font_height, 8);
  for (uint16_t ch = 0; ch < 256; ++ch) EXPECT_EQ(mx_char_width(ch), 8) << ch;
  EXPECT_EQ(mx_put_char('A', 0, 0, kPage, 1), 8);
  EXPECT_EQ(mx_put_char(0x1FF, 0, 0, kPage, 1), 8);  // the low byte is the code
}

TEST_F(TextTest, FontNumbersSelectTheirFonts) {
  std::vector<uint8_t> image = user_font(0x41, 5, 6, {{1, 2, 3, 4, 5}});
  mx_register_user_font(as_font(image));
  struct Case {
    uint16_t number;
    const uint8_t* data;
    uint8_t height, width;
    bool translated;
  } cases[] = {
      {1, hw_bios_rom_font(0x02), 14, 8, true},
      {2, image.data() + 4, 5, 6, false},
      {0, hw_bios_rom_font(0x03), 8, 8, true},
      {7, hw_bios_rom_font(0x03), 8, 8, true},
      {0xFFFF, hw_bios_rom_font(0x03), 8, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    mx_set_font(2);  // something else first, so each selection has work to do
    mx_set_font(1);
    mx_set_font(c.number);
    EXPECT_EQ(font_state.font_data, c.data);
    EXPECT_EQ(font_state.font_height, c.height);
    EXPECT_EQ(font_state.font_width, c.width);
    EXPECT_EQ(font_state.first_char, c.number == 2 ? 0x41 : 0);
    EXPECT_EQ(font_state.row_translation, c.translated ? FontState::bit_reverse_table : nullptr);
  }
  mx_text_init();  // makes the 8 x 8 font current again, and keeps the user font registered
  EXPECT_EQ(font_state.font_data, hw_bios_rom_font(0x03));
  EXPECT_EQ(font_state.user_font_data, image.data() + 4);
}

// Every code of both ROM fonts, at all four alignments, over a background: each glyph's own rows
// with bit 7 leftmost, set bits in the colour, clear bits left alone, nothing outside the cell.
TEST_F(TextTest, RomFontsDrawTheirOwnRowsBitReversed) {
  for (uint16_t font : {0, 1}) {
    SCOPED_TRACE(font == 1 ? "8 x 14" : "8 x 8");
    mx_set_font(font);
    const int h = font == 1 ? 14 : 8;
    const uint8_t* rom = hw_bios_rom_font(font == 1 ? 0x02 : 0x03);
    paint(0, 200, 5);
    Canvas want(0, 200, 5);
    for (int ch = 0; ch < 256; ++ch) {
      int x = 3 + (ch % 32) * 9, y = 2 + (ch / 32) * (h + 3);
      EXPECT_EQ(mx_put_char(static_cast<uint16_t>(ch), static_cast<uint16_t>(x), static_cast<uint16_t>(y), kPage, 0x109), 8);
      want.glyph(rom + ch * h, h, x, y, 9, true);
    }
    EXPECT_TRUE(page_matches(want));
  }
}

// One row of a user font (bit 0 leftmost, no translation) at x = 40 + s: the Map Masks that go
// out, one per 4-pixel column that has a set pixel, and the pixels.
struct RowCase {
  uint8_t row;
  uint8_t shift;
  std::vector<uint16_t> masks;  // 16-bit writes to 3C4h, in order
  std::vector<int> columns;     // byte k of the row each one is stored at
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << "row " << int(c.row) << " at x mod 4 = " << int(c.shift); }

class UserFontRow : public TextTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(UserFontRow, SetsExactlyItsPixelsWithOneMapMaskPerColumn) {
  const RowCase& c = GetParam();
  std::vector<uint8_t> image = user_font('#', 1, 8, {{c.row}});
  mx_register_user_font(as_font(image));
  mx_set_font(2);
  paint(10, 1, 7);
  const uint16_t x = static_cast<uint16_t>(40 + c.shift);
  uint64_t stores = m().video_writes();
  start_log();
  EXPECT_EQ(mx_put_char('#', x, 10, kPage, 12), 8);
  std::vector<sim::PortAccess> w = mxtest::writes(stop_log());
  EXPECT_EQ(m().video_writes() - stores, c.masks.size());
  ASSERT_EQ(w.size(), c.masks.size());
  for (size_t i = 0; i < w.size(); ++i) {
    EXPECT_EQ(w[i].port, 0x3C4);
    EXPECT_EQ(w[i].width, 16);
    EXPECT_EQ(w[i].value, c.masks[i]);
  }
  Canvas want(10, 1, 7);
  want.glyph(&c.row, 1, x, 10, 12, false);
  EXPECT_TRUE(page_matches(want));
  // Each mask went to the byte it names: the planes of those bytes hold the colour.
  for (size_t i = 0; i < c.masks.size(); ++i)
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(m().vga().memory().plane(p)[10 * 80 + 10 + c.columns[i]] == 12, ((c.masks[i] >> 8) >> p & 1) != 0);
}

INSTANTIATE_TEST_SUITE_P(Text, UserFontRow,
                         ::testing::Values(RowCase{0x81, 0, {0x0102, 0x0802}, {0, 1}},
                                           RowCase{0x81, 1, {0x0202, 0x0102}, {0, 2}},
                                           RowCase{0x81, 2, {0x0402, 0x0202}, {0, 2}},
                                           RowCase{0x81, 3, {0x0802, 0x0402}, {0, 2}},  // the middle byte untouched
                                           RowCase{0x01, 0, {0x0102}, {0}},            // pixel 0 only
                                           RowCase{0x80, 0, {0x0802}, {1}},            // pixel 7 only
                                           RowCase{0x0F, 1, {0x0E02, 0x0102}, {0, 1}},
                                           RowCase{0xF0, 3, {0x0802, 0x0702}, {1, 2}},
                                           RowCase{0xFF, 0, {0x0F02, 0x0F02}, {0, 1}},
                                           RowCase{0xFF, 1, {0x0E02, 0x0F02, 0x0102}, {0, 1, 2}},  // three bytes
                                           RowCase{0xFF, 2, {0x0C02, 0x0F02, 0x0302}, {0, 1, 2}},
                                           RowCase{0xFF, 3, {0x0802, 0x0F02, 0x0702}, {0, 1, 2}}));

// The same in the ROM font's order: its row 81h at x = 0 and x = 3.
TEST_F(TextTest, RomRow81hGoesToPixels0And7OrAt3To3And10) {
  std::vector<uint8_t> rom(256 * 8, 0);
  rom['!' * 8] = 0x81;
  rom['!' * 8 + 1] = 0x80;
  font_state.font_data = rom.data();  // a ROM font of our own, current as mx_text_init leaves one
  for (uint16_t x : {0, 3}) {
    paint(20, 2, 0);
    start_log();
    mx_put_char('!', x, 20, kPage, 4);
    std::vector<sim::PortAccess> w = mxtest::writes(stop_log());
    std::vector<uint16_t> masks;
    for (auto& a : w) masks.push_back(a.value);
    EXPECT_EQ(masks, x == 0 ? (std::vector<uint16_t>{0x0102, 0x0802, 0x0102}) : (std::vector<uint16_t>{0x0802, 0x0402, 0x0802}));
    Canvas want(20, 2, 0);
    want.at(x, 20) = want.at(x + 7, 20) = want.at(x, 21) = 4;
    EXPECT_TRUE(page_matches(want)) << "x = " << x;
  }
}

TEST_F(TextTest, BlankGlyphsAndRowsWriteNothing) {
  uint64_t stores = m().video_writes();
  start_log();
  EXPECT_EQ(mx_put_char(' ', 1, 0, kPage, 15), 8);
  mx_set_font(1);
  EXPECT_EQ(mx_put_char(0, 6, 0, kPage, 15), 8);
  EXPECT_TRUE(stop_log().empty());
  EXPECT_EQ(m().video_writes(), stores);

  // A glyph with one set row among blank ones: one Map Mask and one store for that row only.
  std::vector<uint8_t> image = user_font('a', 4, 0, {{0, 0, 0x10, 0, 5}});
  mx_register_user_font(as_font(image));
  mx_set_font(2);
  start_log();
  EXPECT_EQ(mx_put_char('a', 0, 30, kPage, 15), 5);
  EXPECT_EQ(mxtest::writes(stop_log()).size(), 1u);
  EXPECT_EQ(m().video_writes(), stores + 1);
  EXPECT_EQ(pixel(4, 32), 15);
}

// First code 20h, height 3: the record of 22h is at offset 4 + 2 x 4 = 12, its width at 15.
TEST_F(TextTest, ProportionalUserFontFindsRecordsAndWidths) {
  std::vector<uint8_t> image = user_font(0x20, 3, 0, {{0x01, 0x01, 0x01, 2}, {0x03, 0x00, 0x03, 3}, {0x07, 0x05, 0x07, 5}});
  ASSERT_EQ(image[12], 0x07);
  ASSERT_EQ(image[15], 5);
  mx_register_user_font(as_font(image));
  mx_set_font(2);
  EXPECT_EQ(mx_char_width(0x20), 2);
  EXPECT_EQ(mx_char_width(0x21), 3);
  EXPECT_EQ(mx_char_width(0x22), 5);
  EXPECT_EQ(mx_char_width(0x122), 5);
  paint(40, 3, 0);
  EXPECT_EQ(mx_put_char(0x22, 101, 40, kPage, 6), 5);
  Canvas want(40, 3, 0);
  want.glyph(image.data() + 12, 3, 101, 40, 6, false);
  EXPECT_TRUE(page_matches(want));
}

TEST_F(TextTest, ASecondRegistrationIsDrawnOnlyAfterTheNextSelection) {
  std::vector<uint8_t> first = user_font('x', 1, 4, {{0x01}});
  std::vector<uint8_t> second = user_font('x', 1, 6, {{0x02}});
  mx_register_user_font(as_font(first));
  mx_set_font(2);
  mx_register_user_font(as_font(second));
  EXPECT_EQ(mx_char_width('x'), 4);
  EXPECT_EQ(mx_put_char('x', 0, 50, kPage, 9), 4);
  EXPECT_EQ(pixel(0, 50), 9);
  EXPECT_EQ(pixel(1, 50), 0);
  mx_set_font(2);
  EXPECT_EQ(mx_put_char('x', 8, 50, kPage, 9), 6);
  EXPECT_EQ(pixel(8, 50), 0);
  EXPECT_EQ(pixel(9, 50), 9);
}

TEST_F(TextTest, GlyphsWrapAt16BitsInsideThePlane) {
  // Row 819 starts at offset 65520: rows 820 on wrap round to the start of the plane.
  mx_put_char(0xDB, 0, 818, kPage, 3);  // the full block
  for (int r = 0; r < 8; ++r) {
    uint16_t offset = static_cast<uint16_t>((818 + r) * 80);
    EXPECT_EQ(m().vga().memory().plane(0)[offset], 3) << r;
    EXPECT_EQ(m().vga().memory().plane(3)[static_cast<uint16_t>(offset + 1)], 3) << r;
  }
}

// Before mx_text_init there is no font to read: nothing is drawn rather than a wild read.
TEST_F(TextTest, NoFontBeforeInitialisationDrawsNothing) {
  std::memset(&font_state, 0, sizeof font_state);
  uint64_t stores = m().video_writes();
  EXPECT_EQ(mx_char_width('A'), 0);
  EXPECT_EQ(mx_put_char('A', 0, 0, kPage, 1), 0);
  mx_set_font(2);  // no user font registered either
  EXPECT_EQ(mx_char_width('A'), 0);
  EXPECT_EQ(mx_put_char('A', 0, 0, kPage, 1), 0);
  mx_set_font(1);  // a ROM font, before its address is known: fixed width, no rows
  EXPECT_EQ(mx_char_width('A'), 8);
  EXPECT_EQ(mx_put_char('A', 0, 0, kPage, 1), 8);
  EXPECT_EQ(m().video_writes(), stores);
}

}  // namespace
}  // namespace texttest
