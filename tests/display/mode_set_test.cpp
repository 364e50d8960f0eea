// Mode set and logical width: the fields it derives and the ports it writes.
#include <gtest/gtest.h>

#include "tests/display/display_fixture.h"

namespace {

using ModeSet = mxtest::DisplayTest;

// The numbers follow from the row length: 320 pixels over four planes take 80 bytes, 65535 / 80
// gives 819 rows, 819 - 200 leaves 619 rows to scroll, and 200 * 80 = 16000 is the first offset
// after the screen.
TEST_F(ModeSet, Mode0At320) {
  // Logging must be on before the mode set, because the checks on 3C2h and 3D4h below read back
  // what that call wrote.
  m().set_port_logging(true);
  EXPECT_EQ(mx_set_mode(0, 320), 16000);
  const DisplayState& d = display_state;
  EXPECT_EQ(d.mode, 0);
  EXPECT_EQ(d.mode_valid, 1);
  EXPECT_EQ(d.double_scan, 1);
  EXPECT_EQ(d.bytes_per_line, 80);
  EXPECT_EQ(d.logical_width, 320);
  EXPECT_EQ(d.max_height, 819);
  EXPECT_EQ(d.max_scroll_x, 0);
  EXPECT_EQ(d.max_scroll_y, 619);
  EXPECT_EQ(d.free_offset, 16000);
  EXPECT_EQ(d.clip_left, 0);
  EXPECT_EQ(d.clip_top, 0);
  // Horizontal clip bounds count byte columns of four pixels, so the right edge is 80 and not 320.
  EXPECT_EQ(d.clip_right, 80);
  EXPECT_EQ(d.clip_bottom, 819);
  EXPECT_EQ(d.visible_page, 0);
  EXPECT_EQ(d.hidden_page, 0);
  EXPECT_EQ(d.page_base, 0);
  // The CRTC Offset register holds half the row length in bytes: 80 / 2 = 40 = 28h.
  EXPECT_EQ(m().vga().regs().crtc[0x13], 0x28);
  EXPECT_TRUE(mxtest::writes(m().port_log(), 0x3C2).empty());  // Miscellaneous Output left as the BIOS set it
  std::vector<uint16_t> pairs;
  for (const auto& a : mxtest::writes(m().port_log(), 0x3D4))
    if (a.width == 16) pairs.push_back(a.value);
  // A 16-bit write to 3D4h carries the register index in its low byte and the data in its high
  // byte, so this is 00h to register 14h, then E3h to register 17h.
  EXPECT_EQ(pairs, (std::vector<uint16_t>{0x0014, 0xE317}));
  // The adapter as the table says: unchained, byte mode, all planes enabled, memory clear.
  const auto& r = m().vga().regs();
  EXPECT_EQ(r.seq[0x04], 0x06);
  EXPECT_EQ(r.seq[0x02], 0x0F);
  EXPECT_EQ(r.crtc[0x14], 0x00);
  EXPECT_EQ(r.crtc[0x17], 0xE3);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(m().vga().memory().plane(p)[12345], 0);
}

TEST_F(ModeSet, LogicalWidths) {
  struct Case {
    int16_t mode, width;
    uint16_t bpl, logical, max_height;
    int16_t scroll_x, scroll_y;
    uint16_t free;
    uint8_t offset_register;
  };
  // The row limit is 65535 / bpl, so 64-byte rows give 1023 and not 1024. The free offset wraps at
  // 16 bits: 510 * 200 = 102000 becomes 36464. The vertical scroll range turns negative when a
  // plane holds fewer rows than the screen: 128 - 200 = -72.
  const Case cases[] = {
      {0, 100, 80, 320, 819, 0, 619, 16000, 0x28},    // raised to the physical width
      {0, 644, 160, 640, 409, 320, 209, 32000, 0x50},  // truncated to a multiple of 8
      {11, 376, 94, 376, 697, 0, 133, 53016, 0x2F},
      {12, 256, 64, 256, 1023, 0, 823, 12800, 0x20},
      {0, 2047, 510, 2040, 128, 1720, -72, 36464, 0xFF},  // the register keeps the low 8 bits
      {0, 2048, 512, 2048, 127, 1728, -73, 36864, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " width " << c.width);
    int16_t r = mx_set_mode(c.mode, c.width);
    const DisplayState& d = display_state;
    // The free offset comes back in a signed type, so it is compared as unsigned.
    EXPECT_EQ(static_cast<uint16_t>(r), c.free);
    EXPECT_NE(r, -1);
    EXPECT_EQ(d.bytes_per_line, c.bpl);
    EXPECT_EQ(d.logical_width, c.logical);
    EXPECT_EQ(d.max_height, static_cast<int16_t>(c.max_height));
    EXPECT_EQ(d.clip_bottom, static_cast<int16_t>(c.max_height));
    EXPECT_EQ(d.clip_right, static_cast<int16_t>(c.bpl));
    EXPECT_EQ(d.max_scroll_x, c.scroll_x);
    EXPECT_EQ(d.max_scroll_y, c.scroll_y);
    EXPECT_EQ(d.free_offset, c.free);
    EXPECT_EQ(m().vga().regs().crtc[0x13], c.offset_register);
  }
  EXPECT_LT(mx_set_mode(11, 376), 0);  // 53016 reads as negative, and is still not -1
}

TEST_F(ModeSet, RefusedModesWriteNoPortAndClearTheState) {
  mx_set_mode(0, 320);
  // These calls fill the fields a refusal has to clear; otherwise the zeros below could simply be
  // initial values.
  mx_set_triple_buffer(200);
  mx_set_clip_rect(1, 2, 3, 4);
  vsync_requests.flip_pending = 1;
  vsync_requests.palette_count = 5;
  for (int16_t mode : {14, -1, 100}) {
    m().set_port_logging(true);
    // Emptied on each pass, so the log covers the refused call alone and not the mode set before
    // the loop.
    m().clear_port_log();
    EXPECT_EQ(mx_set_mode(mode, 320), -1);
    EXPECT_TRUE(m().port_log().empty());
    EXPECT_EQ(display_state.mode_valid, 0);
    EXPECT_EQ(display_state.triple_buffer_on, 0);
    EXPECT_EQ(display_state.clip_right, 0);
    EXPECT_EQ(display_state.bytes_per_line, 0);
    EXPECT_EQ(display_state.double_scan, 1);  // kept from the last successful mode set
    EXPECT_EQ(vsync_requests.flip_pending, 0);
    EXPECT_EQ(vsync_requests.palette_count, 0);
  }
}

TEST_F(ModeSet, ClearsPendingRequestsButKeepsTheTimerInstalled) {
  mx_set_mode(0, 320);
  mx_vsync_install(1);
  vsync_requests.palette_count = 3;
  mx_set_mode(5, 320);
  EXPECT_EQ(vsync_installed, 1);
  EXPECT_EQ(vsync_requests.palette_count, 0);
  // Mode 5 shows its 400 rows on one scan line each, while mode 0 doubles its 200.
  EXPECT_EQ(display_state.double_scan, 0);
}

TEST_F(ModeSet, ClipRectangleSetBeforeIsReplacedByTheDefault) {
  mx_set_clip_rect(5, 6, 7, 8);
  mx_set_mode(0, 320);
  EXPECT_EQ(display_state.clip_left, 0);
  EXPECT_EQ(display_state.clip_top, 0);
  EXPECT_EQ(display_state.clip_right, 80);
  EXPECT_EQ(display_state.clip_bottom, 819);
}

TEST_F(ModeSet, SelectPlaneTakesThePlaneModuloFour) {
  mx_set_mode(0, 320);
  // 5 modulo 4 is plane 1: the write mask becomes 1 << 1 = 02h, and the read plane select takes
  // the number itself.
  mx_select_plane(5);
  EXPECT_EQ(m().vga().regs().seq[0x02], 0x02);
  EXPECT_EQ(m().vga().regs().gc[0x04], 1);
}

TEST_F(ModeSet, TextModeClearsAndReturnsToTheBiosTextMode) {
  mx_set_mode(0, 320);
  hw_video_fill8(0, 0x55, 100);
  mx_set_text_mode();
  EXPECT_EQ(m().bda().video_mode, 0x03);
  EXPECT_EQ(display_state.mode_valid, 1);  // the library's state is left as it was
  const sim::Frame& f = next_whole_frame();
  EXPECT_TRUE(f.text);
  EXPECT_EQ(f.width, 720u);
}

TEST_F(ModeSet, WaitRetraceReturnsAtARetraceStart) {
  mx_set_mode(0, 320);
  // From the second pass on, the call starts on the line where the last one returned, so it has to
  // find the start of a later retrace.
  for (int i = 0; i < 3; ++i) {
    mx_wait_retrace();
    sim::BeamPosition b = m().vga().beam(m().now());
    EXPECT_EQ(b.line, m().vga().geometry().retrace_start);
  }
}

}  // namespace
