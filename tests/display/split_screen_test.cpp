// The split screen: Line Compare, the reserved area, and what the monitor shows above and below.
#include <gtest/gtest.h>

#include "tests/display/display_fixture.h"

namespace {

class SplitScreen : public mxtest::DisplayTest {
 protected:
  uint16_t line_compare() {
    const auto& c = m().vga().regs().crtc;
    return static_cast<uint16_t>(c[0x18] | ((c[0x07] >> 4) & 1) << 8 | ((c[0x09] >> 6) & 1) << 9);
  }
  // Rows above `split` show the main area from `start` panned by `pan` pixels, rows below show
  // display memory from offset 0 unpanned.
  int wrong_pixels(const sim::Frame& f, int split, uint16_t start, int pan) {
    uint16_t bpl = display_state.bytes_per_line;
    int wrong = 0;
    for (uint32_t y = 0; y < f.height; ++y)
      for (uint32_t x = 0; x < f.width; ++x) {
        uint8_t want = static_cast<int>(y) < split ? page_pixel(start, static_cast<int>(x) + pan, static_cast<int>(y))
                                                   : page_pixel(0, static_cast<int>(x), static_cast<int>(y) - split);
        wrong += f.index_at(x, y) != want;
      }
    (void)bpl;
    return wrong;
  }
};

TEST_F(SplitScreen, Mode0AtRow150) {
  mx_set_mode(0, 320);
  fill_pattern(0);
  mx_set_split_screen(150);
  const DisplayState& d = display_state;
  EXPECT_EQ(d.error, 0);
  EXPECT_EQ(line_compare(), 299);
  EXPECT_EQ(m().vga().regs().crtc[0x18], 0x2B);
  EXPECT_EQ(m().vga().regs().crtc[0x07] & 0x10, 0x10);
  EXPECT_EQ(m().vga().regs().crtc[0x09] & 0x40, 0x00);
  EXPECT_EQ(d.split_rows, 50);
  EXPECT_EQ(d.page_base, 4000);
  EXPECT_EQ(d.max_height, 769);
  EXPECT_EQ(d.clip_bottom, 819);
  EXPECT_EQ(d.max_scroll_y, 619);
  EXPECT_EQ(m().vga().regs().start_address(), 0x0FA0);
  EXPECT_EQ(m().vga().regs().attr[0x10] & 0x20, 0x20);
  EXPECT_EQ(wrong_pixels(next_whole_frame(), 150, 4000, 0), 0);
  // Panning moves the main area only.
  mx_set_start_address(3, 0);
  EXPECT_EQ(wrong_pixels(next_whole_frame(), 150, 4000, 3), 0);
}

TEST_F(SplitScreen, Mode5AtRow300) {
  mx_set_mode(5, 320);
  fill_pattern(0);
  mx_set_split_screen(300);
  const DisplayState& d = display_state;
  EXPECT_EQ(line_compare(), 300);
  EXPECT_EQ(d.split_rows, 100);
  EXPECT_EQ(d.page_base, 8000);
  EXPECT_EQ(d.max_height, 719);
  EXPECT_EQ(d.max_scroll_y, 419);
  // Without scan doubling the fixed area starts on the line after the match.
  EXPECT_EQ(wrong_pixels(next_whole_frame(), 301, 8000, 0), 0);
  mx_hide_split_screen();  // refused above mode 4
  EXPECT_EQ(d.error, 1);
  EXPECT_EQ(line_compare(), 300);
}

TEST_F(SplitScreen, HideShowAndAdjust) {
  mx_set_mode(0, 320);
  fill_pattern(0);
  mx_set_split_screen(150);
  const DisplayState& d = display_state;
  mx_hide_split_screen();
  EXPECT_EQ(d.error, 0);
  EXPECT_EQ(line_compare(), 399);
  EXPECT_EQ(d.split_rows, 0);
  EXPECT_EQ(d.max_scroll_y, 569);
  EXPECT_EQ(wrong_pixels(next_whole_frame(), 200, 4000, 0), 0);
  mx_show_split_screen();
  EXPECT_EQ(line_compare(), 299);
  EXPECT_EQ(d.split_rows, 50);
  mx_adjust_split_screen(120);  // above the row it was set at: ignored
  EXPECT_EQ(d.error, 0);
  EXPECT_EQ(line_compare(), 299);
  mx_adjust_split_screen(180);
  EXPECT_EQ(line_compare(), 359);
  EXPECT_EQ(d.split_rows, 20);
  EXPECT_EQ(d.max_scroll_y, 589);
  EXPECT_EQ(d.split_line, 150);
  EXPECT_EQ(wrong_pixels(next_whole_frame(), 180, 4000, 0), 0);
  mx_hide_split_screen();
  mx_adjust_split_screen(160);  // from hidden: shown again at the new row
  EXPECT_EQ(line_compare(), 319);
  EXPECT_EQ(d.split_rows, 40);
}

TEST_F(SplitScreen, RowZeroAndNegativeRows) {
  for (int16_t row : {0, -5}) {
    mx_set_mode(0, 320);
    mx_set_split_screen(row);
    EXPECT_EQ(line_compare(), 0x3FF);
    EXPECT_EQ(display_state.split_line, 0);
    EXPECT_EQ(display_state.split_rows, 200);
    EXPECT_EQ(display_state.page_base, 16000);
    EXPECT_EQ(display_state.max_height, 619);
  }
}

TEST_F(SplitScreen, Refusals) {
  struct Case {
    const char* name;
    void (*before)();
  };
  const Case cases[] = {
      {"a second split", [] { mx_set_split_screen(100); }},
      {"after double buffering", [] { mx_set_double_buffer(200); }},
      {"after triple buffering (its pages would overlap the fixed area)", [] { mx_set_triple_buffer(200); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mx_set_mode(0, 320);
    c.before();
    DisplayState before = display_state;
    uint16_t lc = line_compare();
    mx_set_split_screen(150);
    EXPECT_EQ(display_state.error, 1);
    EXPECT_EQ(display_state.page_base, before.page_base);
    EXPECT_EQ(display_state.split_line, before.split_line);
    EXPECT_EQ(line_compare(), lc);
  }
  mx_set_mode(0, 320);
  for (void (*op)() : {+[] { mx_hide_split_screen(); }, +[] { mx_show_split_screen(); }, +[] { mx_adjust_split_screen(150); }}) {
    display_state.error = 0;
    op();
    EXPECT_EQ(display_state.error, 1);
  }
}

TEST_F(SplitScreen, BufferingAfterTheSplitPlacesPagesAfterTheFixedArea) {
  mx_set_mode(0, 320);
  mx_set_split_screen(150);
  mx_set_triple_buffer(150);
  EXPECT_EQ(display_state.visible_page, 4000);
  EXPECT_EQ(display_state.hidden_page, 4000 + 12000);
  EXPECT_EQ(display_state.max_scroll_y, 150 - 200 + 50);
  mx_page_flip(0, 0);
  EXPECT_EQ(m().vga().regs().start_address(), 16000);
}

}  // namespace
