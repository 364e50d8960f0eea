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
  EXPECT_EQ(d.double_scan, 0);
  EXPECT_EQ(line_compare(), 299);  // the restart comes on the line after the match
  EXPECT_EQ(d.split_rows, 100);
  EXPECT_EQ(d.page_base, 8000);
  EXPECT_EQ(d.max_height, 719);
  EXPECT_EQ(d.max_scroll_y, 419);
  EXPECT_EQ(wrong_pixels(next_whole_frame(), 300, 8000, 0), 0);
}

// In every mode, from the displayed frame: the fixed area's first row is the row asked for and
// it shows split_rows rows; hide leaves none on screen, show brings them back, adjust moves the
// top edge down; the main area above pans without the fixed area. Odd rows and the first and
// last rows catch a match one line early or late.
struct ModeRows {
  int16_t mode;
  uint16_t height;
  uint8_t double_scan;  // rows repeated on two scan lines (CRTC 09h)
};
const ModeRows kModeRows[] = {{0, 200, 1},  {1, 240, 1},  {2, 200, 1},  {3, 240, 1},  {4, 282, 1},
                              {5, 400, 0},  {6, 480, 0},  {7, 400, 0},  {8, 480, 0},  {9, 360, 0},
                              {10, 308, 0}, {11, 564, 0}, {12, 200, 1}, {13, 240, 1}};

TEST_F(SplitScreen, StartsAtTheRowAskedForInEveryMode) {
  for (const ModeRows& c : kModeRows) {
    for (int16_t row : {static_cast<int16_t>(c.height / 2 + 1), int16_t{1}, static_cast<int16_t>(c.height - 1)}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", row " << row);
      m().reset();
      m().set_stdout_echo(false);
      mxtest::reset_library_records();
      mx_set_mode(c.mode, 0);
      const DisplayState& d = display_state;
      ASSERT_EQ(d.phys_height, c.height);
      ASSERT_EQ(d.double_scan, c.double_scan);
      fill_pattern(0);
      mx_set_split_screen(row);
      ASSERT_EQ(d.error, 0);
      EXPECT_EQ(line_compare(), row * (1 + c.double_scan) - 1);
      EXPECT_EQ(d.split_rows, c.height - row);
      const uint16_t base = d.page_base;
      EXPECT_EQ(base, d.split_rows * d.bytes_per_line);
      EXPECT_EQ(wrong_pixels(next_whole_frame(), row, base, 0), 0);
      mx_set_start_address(2, 0);
      EXPECT_EQ(wrong_pixels(next_whole_frame(), row, base, 2), 0);

      mx_hide_split_screen();
      EXPECT_EQ(d.error, 0);
      EXPECT_EQ(d.split_rows, 0);
      EXPECT_EQ(d.max_scroll_y, d.max_height - c.height);
      EXPECT_EQ(wrong_pixels(next_whole_frame(), c.height, base, 2), 0);
      mx_show_split_screen();
      EXPECT_EQ(d.error, 0);
      EXPECT_EQ(d.split_rows, c.height - row);
      EXPECT_EQ(wrong_pixels(next_whole_frame(), row, base, 2), 0);
      int16_t lower = static_cast<int16_t>(row + (c.height - row) / 2);
      mx_adjust_split_screen(lower);
      EXPECT_EQ(d.split_rows, c.height - lower);
      EXPECT_EQ(wrong_pixels(next_whole_frame(), lower, base, 2), 0);
      if (HasFailure()) return;
    }
  }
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

// Row 0 would reserve the whole screen, shown from no row (the match can only start it on the
// line after); a row below the screen would reserve a negative number of rows.
TEST_F(SplitScreen, RefusesRowsItCannotShow) {
  for (int16_t mode : {0, 5}) {
    for (int16_t row : {int16_t{0}, int16_t{-5}, static_cast<int16_t>(mode == 0 ? 201 : 401)}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", row " << row);
      mx_set_mode(mode, 320);
      DisplayState before = display_state;
      uint16_t lc = line_compare();
      uint8_t mode_control = m().vga().regs().attr[0x10];
      mx_set_split_screen(row);
      EXPECT_EQ(display_state.error, 1);
      EXPECT_EQ(display_state.split_on, 0);
      EXPECT_EQ(display_state.page_base, before.page_base);
      EXPECT_EQ(display_state.max_height, before.max_height);
      EXPECT_EQ(line_compare(), lc);
      EXPECT_EQ(m().vga().regs().attr[0x10], mode_control);
    }
  }
  // The last row of the screen reserves nothing and shows nothing.
  mx_set_mode(0, 320);
  mx_set_split_screen(200);
  EXPECT_EQ(display_state.error, 0);
  EXPECT_EQ(display_state.split_rows, 0);
  EXPECT_EQ(display_state.page_base, 0);
  EXPECT_EQ(line_compare(), 399);
}

TEST_F(SplitScreen, AdjustedBelowTheScreenItIsHidden) {
  mx_set_mode(0, 320);
  fill_pattern(0);
  mx_set_split_screen(150);
  mx_adjust_split_screen(260);
  const DisplayState& d = display_state;
  EXPECT_EQ(d.error, 0);
  EXPECT_EQ(d.split_rows, 0);
  EXPECT_EQ(d.max_scroll_y, 769 - 200);
  EXPECT_EQ(line_compare(), 399);
  EXPECT_EQ(wrong_pixels(next_whole_frame(), 200, 4000, 0), 0);
  mx_show_split_screen();
  EXPECT_EQ(d.split_rows, 50);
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
