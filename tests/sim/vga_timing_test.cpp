// Frame timing: the geometry derived from the registers, and the retrace as the program sees it.
#include <gtest/gtest.h>

#include "platform/sim/vga_timing.h"
#include "tests/support/sim_fixture.h"

namespace {

using VgaTiming = mxtest::SimTest;

// The totals come from register values plus fixed offsets: 5Fh + 5 = 100 characters of 8 dots, and
// 1BFh + 2 = 449 lines. The frame is 320 x 200 because a pixel lasts two dots and a row two lines.
TEST_F(VgaTiming, GeometryOfBiosMode13h) {
  hw_bios_set_mode(0x13);
  const sim::FrameGeometry& g = m().vga().geometry();
  EXPECT_EQ(g.dots_per_line, 800u);
  EXPECT_EQ(g.total_lines, 449u);
  EXPECT_EQ(g.display_lines, 400u);
  EXPECT_EQ(g.retrace_start, 412u);
  EXPECT_EQ(g.retrace_lines, 2u);
  EXPECT_EQ(g.frame_width, 320u);
  EXPECT_EQ(g.frame_height, 200u);
  EXPECT_NEAR(g.refresh_hz(), 70.086, 0.001);
}

TEST_F(VgaTiming, ClockAndTotalsChangeTheRate) {
  hw_bios_set_mode(0x13);
  // A copy, so the cases alter only the input of compute_geometry and not the running machine.
  sim::VgaRegisters r = m().vga().regs();
  struct Case {
    const char* name;
    uint8_t misc, crtc00, crtc06, crtc07;
    double hz, ticks;
  };
  // In the second case Overflow 3Eh clears bit 8 of the vertical total and sets bit 9, giving 20Bh
  // + 2 = 525 lines. In the third, 6Bh + 5 = 112 characters make 896 dots.
  const Case cases[] = {
      {"13h", 0x63, 0x5F, 0xBF, 0x1F, 70.086, 17024.5},
      {"525-line total", 0x63, 0x5F, 0x0B, 0x3E, 59.94, 19906.1},
      {"28.322 MHz, 896 dots", 0x67, 0x6B, 0xBF, 0x1F, 70.40, 16948.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.misc = c.misc;
    r.crtc[0x00] = c.crtc00;
    r.crtc[0x06] = c.crtc06;
    r.crtc[0x07] = c.crtc07;
    sim::FrameGeometry g = sim::compute_geometry(r);
    EXPECT_NEAR(g.refresh_hz(), c.hz, 0.01);
    EXPECT_NEAR(g.refresh_hz() > 0 ? 1193182.0 / g.refresh_hz() : 0, c.ticks, 0.1);
  }
}

// Retrace ends when the low four bits of the line counter match those of index 11h. From 19Ch, an
// end of Dh is 1 line away and Bh is 15; Ch matches only after a full turn of 16.
TEST_F(VgaTiming, RetraceEndIsAFourBitComparator) {
  sim::VgaRegisters r;
  r.crtc[0x06] = 0xBF;
  r.crtc[0x07] = 0x1F;
  r.crtc[0x10] = 0x9C;  // start 19Ch
  const uint8_t ends[] = {0x8D, 0x8E, 0x8C, 0x8B};
  const uint32_t lines[] = {1, 2, 16, 15};
  for (int i = 0; i < 4; ++i) {
    r.crtc[0x11] = ends[i];
    EXPECT_EQ(sim::compute_geometry(r).retrace_lines, lines[i]) << std::hex << int(ends[i]);
  }
}

// Measures from the program's side: two retrace starts found by polling 3DAh, timed by the PIT.
uint16_t measured_period() {
  // Channel 0, low then high byte, mode 2: the count drops by one per tick, and the divisor of 0
  // written next means 65536.
  hw_out8(0x43, 0x34);
  hw_out8(0x40, 0);
  hw_out8(0x40, 0);
  mxtest::wait_retrace_start();
  uint16_t a = mxtest::latch_pit();
  mxtest::wait_retrace_start();
  uint16_t b = mxtest::latch_pit();
  // The counter runs down, so the earlier value comes first. The 16-bit cast absorbs one reload:
  // 100 - 48612 gives 17024. Periods must stay below 65536 ticks.
  return static_cast<uint16_t>(a - b);
}

TEST_F(VgaTiming, RetraceStartsAre800By449DotsApartIn13h) {
  hw_bios_set_mode(0x13);
  for (int i = 0; i < 5; ++i) {
    // The period is about 17024.5 ticks, so whole counts fall on either side.
    uint16_t p = measured_period();
    EXPECT_TRUE(p == 17024 || p == 17025) << p;
  }
}

TEST_F(VgaTiming, MeasuredPeriodFollowsTheClockAndTheTotal) {
  hw_bios_set_mode(0x13);
  // This must come first, or the writes to indices 00h, 06h and 07h below would be blocked.
  hw_out16(0x3D4, 0x0E11);  // protection off
  hw_out16(0x3D4, 0x0B06);
  hw_out16(0x3D4, 0x3E07);  // 525 lines
  uint16_t p = measured_period();
  EXPECT_NEAR(p, 19906, 2);
  hw_out16(0x3D4, 0xBF06);
  hw_out16(0x3D4, 0x1F07);
  hw_out16(0x3D4, 0x6B00);
  hw_out8(0x3C2, 0x67);  // 28.322 MHz
  p = measured_period();
  EXPECT_NEAR(p, 16949, 2);
}

TEST_F(VgaTiming, RetraceBitIsSetForTheRetraceLinesOnly) {
  hw_bios_set_mode(0x13);
  sim::Vga& vga = m().vga();
  const sim::FrameGeometry g = vga.geometry();
  m().run_to_next_retrace_start();
  sim::Time start = m().now();
  ASSERT_EQ(vga.beam(start).line, 412u);
  int retrace_lines = 0;
  // Each time is computed from the start, so rounding does not build up. The line number wraps to
  // 0 at k = 37.
  for (uint32_t k = 0; k < g.total_lines; ++k) {
    // A quarter into each line of one whole frame, from the retrace start on.
    m().run_until(start + sim::edge_time(k * 800ull + 200, g.dot_clock_hz));
    uint32_t line = vga.beam(m().now()).line;
    bool expected = line == 412 || line == 413;
    EXPECT_EQ((vga.input_status(m().now()) & 8) != 0, expected) << "line " << line;
    retrace_lines += expected;
  }
  EXPECT_EQ(retrace_lines, 2);
}

TEST_F(VgaTiming, DisplayDisabledBitFollowsTheBeam) {
  hw_bios_set_mode(0x13);
  sim::Vga& vga = m().vga();
  const sim::FrameGeometry g = vga.geometry();
  m().run_to_next_retrace_start();
  m().run_for(sim::edge_time(static_cast<uint64_t>(g.dots_per_line) * (449 - 412 + 10) + 5, g.dot_clock_hz));
  sim::BeamPosition b = vga.beam(m().now());
  ASSERT_EQ(b.line, 10u);
  EXPECT_EQ(vga.input_status(m().now()) & 1, 0);  // dot 5 of line 10: active display
  m().run_for(sim::edge_time(660, g.dot_clock_hz));  // past the 640 displayed dots
  EXPECT_EQ(vga.input_status(m().now()) & 1, 1);
}

TEST_F(VgaTiming, FaultSwitchesBreakTheRetraceBit) {
  hw_bios_set_mode(0x13);
  m().vga().set_retrace_fault(sim::RetraceFault::frozen);
  bool seen = false;
  for (int i = 0; i < 40000; ++i) seen |= (hw_in8(0x3DA) & 8) != 0;
  EXPECT_FALSE(seen);
  m().vga().set_retrace_fault(sim::RetraceFault::toggle_on_read);
  // Declarators are evaluated left to right, so these are three successive reads; each flips bits
  // 0 and 3 together.
  uint8_t a = hw_in8(0x3DA), b = hw_in8(0x3DA), c = hw_in8(0x3DA);
  EXPECT_EQ(a ^ b, 0x09);
  EXPECT_EQ(b ^ c, 0x09);
}

}  // namespace
