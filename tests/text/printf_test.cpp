// Formatted lines: glyph after glyph at each one's advance, with and without painted cells,
// control codes drawn as glyphs, and the 99-character limit of the format buffer.
#include "tests/text/text_fixture.h"

namespace texttest {
namespace {

const uint8_t* rom8() { return hw_bios_rom_font(0x03); }

// The picture of `text` in the 8 x 8 ROM font from x on, each glyph 8 pixels after the last.
void rom_line(Canvas& c, const std::string& text, int x, int y, uint8_t colour, int background = -1) {
  for (unsigned char ch : text) {
    if (background >= 0) c.rect(x, y, x + 8, y + 8, static_cast<uint8_t>(background));
    c.glyph(rom8() + ch * 8, 8, x, y, colour, true);
    x += 8;
  }
}

TEST_F(TextTest, PrintfFormatsAndDrawsOnlyTheSetPixels) {
  paint(0, 30, 7);
  mx_printf(13, 10, kPage, 0x120, "Score %05d %s", 42, "ok");
  Canvas want(0, 30, 7);
  rom_line(want, "Score 00042 ok", 13, 10, 0x20);
  EXPECT_TRUE(page_matches(want));
}

TEST_F(TextTest, ControlCodesAreDrawnAsGlyphsOnTheSameRow) {
  ASSERT_NE(rom8()['\n' * 8 + 3], 0);  // code 0Ah has a visible glyph
  paint(0, 30, 0);
  mx_printf(0, 5, kPage, 14, "A\nB\tC");
  Canvas want(0, 30, 0);
  rom_line(want, "A\nB\tC", 0, 5, 14);
  EXPECT_TRUE(page_matches(want));
}

TEST_F(TextTest, BgPrintfPaintsEveryCellIncludingSpacesThenTheGlyph) {
  paint(0, 30, 7);
  mx_bg_printf(5, 9, kPage, 12, 3, "A %c", 'B');
  Canvas want(0, 30, 7);
  rom_line(want, "A B", 5, 9, 12, 3);
  EXPECT_TRUE(page_matches(want));
  EXPECT_EQ(pixel(13, 9), 3);  // the space's cell
  EXPECT_EQ(pixel(28, 16), 3);
  EXPECT_EQ(pixel(29, 16), 7);
}

TEST_F(TextTest, BgPrintfUsesTheCurrentFontsHeightFor8x14) {
  mx_set_font(1);
  paint(0, 40, 7);
  mx_bg_printf(2, 3, kPage, 1, 2, "  ");
  Canvas want(0, 40, 7);
  want.rect(2, 3, 18, 17, 2);
  EXPECT_TRUE(page_matches(want));
}

TEST_F(TextTest, ProportionalCharactersFollowAtTheirOwnWidthsAndWidthZeroPaintsNoCell) {
  // 'a' 3 wide, 'b' 5 wide, 'z' 0 wide with pixels of its own; height 2.
  std::vector<std::vector<uint8_t>> records(26, std::vector<uint8_t>{0, 0, 0});
  records[0] = {0x07, 0x01, 3};
  records[1] = {0x11, 0x1F, 5};
  records[25] = {0x03, 0x02, 0};
  std::vector<uint8_t> image = user_font('a', 2, 0, records);
  mx_register_user_font(as_font(image));
  mx_set_font(2);

  paint(0, 10, 7);
  mx_printf(10, 1, kPage, 9, "abz");
  mx_bg_printf(10, 5, kPage, 9, 4, "abz");
  Canvas want(0, 10, 7);
  for (int y : {1, 5}) {
    if (y == 5) want.rect(10, 5, 18, 7, 4);  // the cells of 'a' and 'b'; none for 'z'
    want.glyph(records[0].data(), 2, 10, y, 9, false);
    want.glyph(records[1].data(), 2, 13, y, 9, false);
    want.glyph(records[25].data(), 2, 18, y, 9, false);
  }
  EXPECT_TRUE(page_matches(want));

  // A zero-width glyph does not advance: the next cell is painted over it.
  paint(0, 10, 7);
  mx_bg_printf(10, 5, kPage, 9, 4, "zb");
  Canvas over(0, 10, 7);
  over.rect(10, 5, 15, 7, 4);
  over.glyph(records[1].data(), 2, 10, 5, 9, false);
  EXPECT_TRUE(page_matches(over));
}

TEST_F(TextTest, PixelsBeyondAFixedWidthArePaintedOverOnlyByTheNextCell) {
  std::vector<uint8_t> image = user_font('A', 1, 6, {{0xC2}});  // pixels 1, 6 and 7 of a 6-wide font
  mx_register_user_font(as_font(image));
  mx_set_font(2);
  paint(0, 10, 7);
  mx_printf(0, 2, kPage, 9, "AA");
  mx_bg_printf(0, 6, kPage, 9, 4, "AA");
  Canvas want(0, 10, 7);
  for (int x : {1, 6, 7, 7, 12, 13}) want.at(x, 2) = 9;
  want.rect(0, 6, 12, 7, 4);
  for (int x : {1, 7, 12, 13}) want.at(x, 6) = 9;  // the second cell covers pixel 6 of the first glyph
  EXPECT_TRUE(page_matches(want));
}

TEST_F(TextTest, EmptyTextDrawsNothingAndWritesNoPort) {
  start_log();
  mx_printf(0, 0, kPage, 1, "%s", "");
  const char* nothing = "";
  mx_bg_printf(0, 0, kPage, 1, 2, nothing);
  EXPECT_TRUE(stop_log().empty());
}

// A text longer than 99 characters is cut there: the buffer holds 99 and its zero. Each glyph
// of this font is 2 pixels wide and shows its digit's four bits in four rows, so the page
// tells which characters were drawn, in which order.
class LongText : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    std::vector<std::vector<uint8_t>> digits;
    for (uint8_t d = 0; d < 10; ++d) digits.push_back({uint8_t(d & 1), uint8_t(d >> 1 & 1), uint8_t(d >> 2 & 1), uint8_t(d >> 3 & 1)});
    image_ = user_font('0', 4, 2, digits);
    mx_register_user_font(as_font(image_));
    mx_set_font(2);
    paint(0, 12, 15);
  }
  // The digits read back from rows y .. y + 3, until the first column without a glyph.
  std::string drawn(int y) {
    std::string s;
    for (int x = 0; x < kWidth; x += 2) {
      int d = 0, marks = 0;
      for (int r = 0; r < 4; ++r) {
        uint8_t p = pixel(x, y + r);
        if (p != 15) ++marks;
        if (p == 1) d |= 1 << r;
      }
      if (marks == 0 && pixel(x + 1, y) == 15) break;
      s += static_cast<char>('0' + d);
    }
    return s;
  }
  std::vector<uint8_t> image_;
};

std::string digits(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + (i * 7 + i / 10) % 10);
  return s;
}

TEST_F(LongText, A150CharacterFormatIsCutAt99Characters) {
  const std::string text = digits(150);
  // Background 0 marks each glyph's cell, so a zero digit still shows where it was drawn.
  mx_bg_printf(0, 0, kPage, 1, 0, "%s", text.c_str());
  EXPECT_EQ(drawn(0), text.substr(0, 99));
  mx_bg_printf(0, 6, kPage, 1, 0, text.c_str());  // the same text as the format itself
  EXPECT_EQ(drawn(6), text.substr(0, 99));
  for (int y = 0; y < 12; ++y)
    for (int x = 198; x < kWidth; ++x) ASSERT_EQ(pixel(x, y), 15) << "beyond the 99th character at " << x << "," << y;
}

TEST_F(LongText, NinetyNineCharactersFitAHundredDoNot) {
  for (size_t n : {98, 99, 100}) {
    SCOPED_TRACE(n);
    paint(0, 12, 15);
    const std::string text = digits(n);
    mx_bg_printf(0, 0, kPage, 1, 0, "%s", text.c_str());
    EXPECT_EQ(drawn(0), text.substr(0, 99));
  }
}

}  // namespace
}  // namespace texttest
