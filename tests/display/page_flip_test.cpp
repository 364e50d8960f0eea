// Page buffering and flips, down to when the monitor shows each page.
#include <gtest/gtest.h>

#include <set>

#include "tests/display/display_fixture.h"

namespace {

// Drives the buffering and flip calls on the simulated PC in one fixed mode, then checks both the
// bookkeeping in display_state and what reaches the VGA: its registers, the port log and finished
// frames. With the retrace timer installed, a flip is posted in vsync_requests for the interrupt
// to carry out; without it, the call writes the ports itself.
class PageFlip : public mxtest::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // 320 pixels over four planes make 80 bytes a row, the factor behind the page addresses
    // expected below.
    mx_set_mode(0, 320);
  }
  // Page n of three filled with colour 1 + n, so a frame shows which page it came from.
  void colour_pages() {
    // The addresses come from the current page roles, so this must run after buffering is set and
    // before a flip: only then do successive flips bring up colours 1, 2, 3 in that order.
    const uint16_t pages[] = {display_state.visible_page, display_state.hidden_page, display_state.waiting_page};
    for (int n = 0; n < 3; ++n) mx_fill_rect(0, 0, 320, 200, pages[n], static_cast<uint16_t>(1 + n));
  }
  // The colours a frame shows (one colour means one page, whole).
  static std::set<uint8_t> colours(const sim::Frame& f) { return std::set<uint8_t>(f.index.begin(), f.index.end()); }
};

// A page takes 200 x 80 = 16000 bytes, so three end at 48000, where free memory starts. The clip
// limit covers the whole 64 KB, not one page: 65536 / 80 gives 819 rows.
TEST_F(PageFlip, TripleBufferingLaysOutThreePagesOf200Rows) {
  mx_set_triple_buffer(200);
  const DisplayState& d = display_state;
  EXPECT_EQ(d.error, 0);
  EXPECT_EQ(d.triple_buffer_on, 1);
  EXPECT_EQ(d.max_height, 200);
  EXPECT_EQ(d.visible_page, 0);
  EXPECT_EQ(d.hidden_page, 16000);
  EXPECT_EQ(d.waiting_page, 32000);
  EXPECT_EQ(d.page1_offset, 16000);
  EXPECT_EQ(d.page2_offset, 32000);
  EXPECT_EQ(d.free_offset, 48000);
  EXPECT_EQ(d.max_scroll_y, 0);
  EXPECT_EQ(d.visible_index, 0);
  EXPECT_EQ(d.clip_bottom, 819);
}

TEST_F(PageFlip, PageHeightsAboveTheLimitAreReducedAndBelowOneRefused) {
  // Three pages share 819 rows, 273 each, so 300 is cut to 273 and the second page starts at 273 x
  // 80 = 21840.
  mx_set_triple_buffer(300);
  EXPECT_EQ(display_state.max_height, 273);
  EXPECT_EQ(display_state.hidden_page, 21840);
  // The mode set drops the layout just made, so the flags checked after each refusal start from 0.
  mx_set_mode(0, 320);
  for (int16_t h : {0, -5}) {
    mx_set_double_buffer(h);
    EXPECT_EQ(display_state.error, 1);
    EXPECT_EQ(display_state.double_buffer_on, 0);
    mx_set_triple_buffer(h);
    EXPECT_EQ(display_state.error, 1);
    EXPECT_EQ(display_state.triple_buffer_on, 0);
  }
  // One row is the smallest height accepted; the success also clears the error left by the
  // refusals.
  mx_set_double_buffer(1);
  EXPECT_EQ(display_state.error, 0);
  EXPECT_EQ(display_state.hidden_page, 80);
}

TEST_F(PageFlip, BufferingCallsThatWouldRedoTheLayoutAreRefused) {
  mx_set_double_buffer(200);
  // A copy, not a reference: the refused calls below work on display_state itself.
  DisplayState before = display_state;
  mx_set_double_buffer(100);
  EXPECT_EQ(display_state.error, 1);
  mx_set_triple_buffer(100);
  EXPECT_EQ(display_state.error, 1);
  EXPECT_EQ(display_state.hidden_page, before.hidden_page);
  EXPECT_EQ(display_state.triple_buffer_on, 0);
  // Double buffering after triple buffering lays the pages out again, as two.
  mx_set_mode(0, 320);
  mx_set_triple_buffer(200);
  mx_set_double_buffer(100);
  EXPECT_EQ(display_state.error, 0);
  EXPECT_EQ(display_state.double_buffer_on, 1);
  EXPECT_EQ(display_state.hidden_page, 8000);
  mx_page_flip(0, 0);
  EXPECT_EQ(display_state.visible_page, 8000);  // the double-buffering rule wins
  EXPECT_EQ(display_state.visible_index, 1);
}

TEST_F(PageFlip, RolesRotateOverThreeFlips) {
  mx_set_triple_buffer(200);
  struct Roles {
    uint16_t visible, hidden, waiting, index;
  };
  // Each flip shows the hidden page, makes the waiting page hidden and sends the old visible page
  // to wait, so the third flip restores the starting order.
  const Roles expected[] = {{16000, 32000, 0, 1}, {32000, 0, 16000, 2}, {0, 16000, 32000, 0}};
  for (const Roles& r : expected) {
    mx_page_flip(0, 0);
    EXPECT_EQ(display_state.visible_page, r.visible);
    EXPECT_EQ(display_state.hidden_page, r.hidden);
    EXPECT_EQ(display_state.waiting_page, r.waiting);
    EXPECT_EQ(display_state.visible_index, r.index);
  }
}

TEST_F(PageFlip, FirstFlipPostsThreeReadyWords) {
  mx_set_triple_buffer(200);
  mx_vsync_install(1);
  m().set_port_logging(true);
  m().clear_port_log();
  mx_page_flip(0, 0);
  // The words stay in the mailbox after the interrupt has taken them; only the flag is cleared.
  EXPECT_EQ(vsync_requests.start_low_word, 0x800D);
  // Each word holds the register index in its low byte and the value in its high byte: 16000 is
  // 0x3E80, so 0x3E goes to index 0x0C and 0x80 to 0x0D.
  EXPECT_EQ(vsync_requests.start_high_word, 0x3E0C);
  // Index 0x13 with bit 5 set, which keeps the picture on while the attribute controller is
  // addressed; the pan value is 0.
  EXPECT_EQ(vsync_requests.pel_pan_word, 0x0033);
  EXPECT_EQ(display_state.error, 0);
  for (const auto& a : m().port_log()) EXPECT_TRUE(a.in_interrupt) << "the post itself wrote port " << a.port;
}

TEST_F(PageFlip, WithTheTimerAFlipShowsWholeFromTheNextRetraceAndWaitsForTheLastOne) {
  mx_set_triple_buffer(200);
  colour_pages();
  mx_vsync_install(1);
  std::vector<std::set<uint8_t>> shown;
  m().vga().set_frame_listener([&](const sim::Frame& f) { shown.push_back(colours(f)); });
  m().run_for(sim::kPicosPerSecond / 10);
  // Frames from before the flips are dropped, so the record starts with page 1 already steady.
  shown.clear();
  uint32_t before = retrace_count;
  mx_page_flip(0, 0);  // posts at once
  mx_page_flip(0, 0);  // waits for the first to be applied
  EXPECT_EQ(retrace_count - before, 1u);
  while (vsync_requests.flip_pending) hw_pause();
  EXPECT_EQ(retrace_count - before, 2u);
  // About three and a half frames at 70 Hz, enough for the third page to be scanned to its end and
  // recorded.
  m().run_for(sim::kPicosPerSecond / 20);
  // Every frame shows one page whole: 1 until the first retrace, then 2 for one frame, then 3.
  std::vector<uint8_t> sequence;
  for (const auto& s : shown) {
    ASSERT_EQ(s.size(), 1u) << "a frame showed parts of two pages";
    // Repeats are merged because the number of frames before and after the flips does not matter;
    // the retrace counts above pin the flips to successive retraces.
    if (sequence.empty() || sequence.back() != *s.begin()) sequence.push_back(*s.begin());
  }
  EXPECT_EQ(sequence, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(PageFlip, WithoutTheTimerStartAddressGoesInWhileDisplayingAndPanningInTheRetrace) {
  mx_set_triple_buffer(200);
  m().set_port_logging(true);
  m().clear_port_log();
  mx_page_flip(1, 0);
  const auto& log = m().port_log();
  int start_writes = 0, pan_writes = 0;
  for (const auto& a : log) {
    // The status as it was at the moment of the access: bit 0 is set outside the display period,
    // bit 3 during vertical retrace.
    uint8_t status = m().vga().input_status(a.time);
    if (a.write && a.port == 0x3D4 && a.width == 16) {
      EXPECT_EQ(status & 0x01, 0) << "start address written outside the display period";
      ++start_writes;
    }
    if (a.write && a.port == 0x3C0) {
      EXPECT_EQ(status & 0x08, 0x08) << "panning written before the retrace began";
      ++pan_writes;
    }
  }
  // Two word writes set the high and low address bytes; panning takes an index write and a data
  // write to the same port.
  EXPECT_EQ(start_writes, 2);
  EXPECT_EQ(pan_writes, 2);
  EXPECT_EQ(m().vga().regs().start_address(), 16000);
  EXPECT_EQ(m().vga().regs().attr[0x13], 0x02);
  const sim::Frame& f = next_whole_frame();
  EXPECT_EQ(f.index_at(0, 0), page_pixel(16000, 1, 0));
}

TEST_F(PageFlip, WithoutBufferingAFlipOnlyPans) {
  mx_page_flip(5, 10);
  // Pixel 5 is byte column 5 / 4 = 1 with 1 pixel left over, and the pan register counts two per
  // pixel in 256-colour modes, hence 0x02.
  EXPECT_EQ(m().vga().regs().start_address(), 10 * 80 + 0 + 1);
  EXPECT_EQ(m().vga().regs().attr[0x13], 0x02);
  EXPECT_EQ(display_state.view_column, 1);
  EXPECT_EQ(display_state.view_x, 0);
  EXPECT_EQ(display_state.view_y, 0);
  EXPECT_EQ(display_state.visible_page, 0);
  EXPECT_EQ(display_state.error, 0);
}

TEST_F(PageFlip, StartAddressChangeShowsTheVisiblePageWithoutRotating) {
  mx_set_double_buffer(200);
  mx_page_flip(0, 0);
  mx_set_start_address(8, 2);
  // Row 2 and byte column 8 / 4 = 2 are added to the visible page's own start: 16000 + 160 + 2 =
  // 16162.
  EXPECT_EQ(m().vga().regs().start_address(), 16000 + 2 * 80 + 2);
  EXPECT_EQ(display_state.visible_page, 16000);
  EXPECT_EQ(display_state.view_column, 2);
}

}  // namespace
