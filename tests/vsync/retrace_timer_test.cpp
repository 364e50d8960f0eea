// The retrace timer on the virtual PC in BIOS mode 13h: its measurement, where its interrupt
// falls, what it applies in which order, and the rate it leaves the previous handler.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace {

using sim::Time;

// Each test gets a virtual PC in mode 13h and leaves it without the retrace timer, so no interrupt
// vector or timer rate is carried over. The helpers play the program's part: one posts requests,
// the others read back when things happened.
class RetraceTimer : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    hw_bios_set_mode(0x13);
  }
  // A test that has already removed the timer itself is no problem here, since a second removal
  // does nothing.
  void TearDown() override { mx_vsync_remove(); }

  // Posts a flip the way the page flip does it.
  static void post_flip(uint16_t start, uint8_t pan) {
    while (vsync_requests.flip_pending) hw_pause();
    // The three words and the flag must appear as one unit. With interrupts on, the timer
    // interrupt could fall between the stores and find a half-written request. The wait above has
    // to come first, with interrupts on, because it is the interrupt that frees the slot.
    hw_disable_interrupts();
    // Each word is ready for one 16-bit port write, register index in the low byte and value in
    // the high byte. Start 3E80h gives 800Dh and 3E0Ch; panning 2 gives 0233h.
    vsync_requests.start_low_word = static_cast<uint16_t>((start & 0xFF) << 8 | 0x0D);
    vsync_requests.start_high_word = static_cast<uint16_t>((start >> 8) << 8 | 0x0C);
    vsync_requests.pel_pan_word = static_cast<uint16_t>(pan << 8 | 0x33);
    vsync_requests.flip_pending = 1;
    hw_enable_interrupts();
  }
  // Bit 3 of the input status register is the vertical retrace bit.
  bool in_retrace(Time t) { return (m().vga().input_status(t) & 0x08) != 0; }
  // Timer interrupts taken since the log was last cleared.
  std::vector<Time> timer_interrupts() {
    std::vector<Time> t;
    for (const auto& e : m().interrupt_log())
      if (e.vector == 0x08) t.push_back(e.time);
    return t;
  }
};

TEST_F(RetraceTimer, MeasuresTheFramePeriodOfMode13h) {
  mx_vsync_install(1);
  // 449 lines of 800 dots at 25.175 MHz last 14.268 ms, which is 17024.5 ticks of the 1,193,182 Hz
  // timer, so either neighbour is a correct measurement.
  EXPECT_TRUE(ticks_per_retrace == 17024 || ticks_per_retrace == 17025) << ticks_per_retrace;
  EXPECT_EQ(retraces_per_second, 70);
  // The timer is loaded 100 ticks, about 84 microseconds, short of a frame, so that the interrupt
  // comes ahead of the retrace.
  EXPECT_EQ(timer_count, ticks_per_retrace - 100);
  EXPECT_EQ(vsync_installed, 1);
  EXPECT_EQ(hw_get_interrupt_vector(0x08), &vsync_interrupt_handler);
  EXPECT_EQ(m().pit().channel0().mode(), 2);
  EXPECT_EQ(m().pit().channel0().reload(), timer_count);
}

TEST_F(RetraceTimer, MeasuresA60HzTiming) {
  // Clearing bit 7 of register 11h lifts the write protection of CRTC registers 0 to 7. Without
  // this write first, the next two would have no effect on the vertical total.
  hw_out16(0x3D4, 0x0E11);
  hw_out16(0x3D4, 0x0B06);
  // Bit 5 of 3Eh is bit 9 of the vertical total and bit 0 is its bit 8, so with 0Bh the total is
  // 20Bh = 523; the register holds the line count less 2.
  hw_out16(0x3D4, 0x3E07);  // 525 lines
  mx_vsync_install(1);
  EXPECT_NEAR(ticks_per_retrace, 19906, 2);
  // 1193182 / 19906 is 59.94: the rate is cut to a whole number, not rounded.
  EXPECT_EQ(retraces_per_second, 59);
}

TEST_F(RetraceTimer, InterruptArrivesAHundredTicksBeforeTheRetraceFromTheSecondOn) {
  m().set_port_logging(true);
  mx_vsync_install(1);
  m().clear_port_log();
  m().run_for(sim::kPicosPerSecond / 2);
  std::vector<Time> entries = timer_interrupts();
  ASSERT_GE(entries.size(), 30u);
  // Entry 0 is skipped because the first interrupt is not yet aligned with the retrace.
  for (size_t i = 1; i < entries.size(); ++i) {
    Time retrace = m().vga().next_retrace_start(entries[i]);
    double lead = sim::to_seconds(retrace - entries[i]) * 1193182.0;
    // Up to 15 of the 100 ticks, about 13 microseconds, may be lost between the retrace and the
    // restart of the count.
    EXPECT_GT(lead, 85) << "interrupt " << i;
    EXPECT_LT(lead, 100) << "interrupt " << i;
    EXPECT_FALSE(in_retrace(entries[i]));
  }
  EXPECT_EQ(retrace_timeouts, 0);
}

TEST_F(RetraceTimer, PostedFlipIsWrittenStartBeforeTheRetraceAndPanningAfter) {
  m().set_port_logging(true);
  mx_vsync_install(1);
  m().run_for(sim::kPicosPerSecond / 10);  // past the first, unsynchronised interrupt
  m().clear_port_log();
  post_flip(0x3E80, 0x02);
  // The flip must still be waiting here, or the test would not be watching the interrupt apply it.
  ASSERT_EQ(vsync_requests.flip_pending, 1);
  while (vsync_requests.flip_pending) hw_pause();
  const auto& log = m().port_log();
  auto start_low = std::find_if(log.begin(), log.end(), [](auto& a) { return a.port == 0x3D4 && a.value == 0x800D; });
  auto start_high = std::find_if(log.begin(), log.end(), [](auto& a) { return a.port == 0x3D4 && a.value == 0x3E0C; });
  // Port 3C0h takes an index and then its data. 33h is panning register 13h with bit 5 set, which
  // keeps the display on, so the next log entry must be the panning value.
  auto pan_index = std::find_if(log.begin(), log.end(), [](auto& a) { return a.port == 0x3C0 && a.value == 0x33; });
  ASSERT_NE(start_low, log.end());
  ASSERT_NE(start_high, log.end());
  ASSERT_NE(pan_index, log.end());
  ASSERT_NE(pan_index + 1, log.end());
  EXPECT_LT(start_low - log.begin(), start_high - log.begin());
  EXPECT_TRUE(start_low->in_interrupt && pan_index->in_interrupt);
  // The start address is latched when the retrace begins, so both halves must be written before
  // it. Panning acts at once and would shift the visible picture if written earlier.
  EXPECT_FALSE(in_retrace(start_high->time));
  EXPECT_TRUE(in_retrace(pan_index->time));
  EXPECT_EQ((pan_index + 1)->port, 0x3C0);
  EXPECT_EQ((pan_index + 1)->value, 0x02);
  // Both halves are on screen from the frame that this retrace starts.
  EXPECT_EQ(m().vga().regs().start_address(), 0x3E80);
  m().run_for(sim::kPicosPerMicro * 200);
  EXPECT_EQ(m().vga().latched_start_address(), 0x3E80);
}

TEST_F(RetraceTimer, TwoRetracesPerFlipHoldAFlipForTheSecondRetrace) {
  mx_vsync_install(2);
  m().set_port_logging(true);
  m().run_for(sim::kPicosPerSecond / 10);
  // This flip only sets the starting point: the spacing of the next one is counted from the
  // retrace that applied it.
  post_flip(0x1000, 0);
  while (vsync_requests.flip_pending) hw_pause();
  m().clear_port_log();
  uint32_t before = retrace_count;
  post_flip(0x2000, 0);  // posted at once: the slot is free
  while (vsync_requests.flip_pending) hw_pause();
  EXPECT_EQ(retrace_count - before, 2u);
  // and a third, posted long after, goes at the next retrace.
  m().run_for(sim::kPicosPerSecond / 5);
  // About 14 retraces have passed since the last flip, well over the two required, so nothing
  // holds this one back.
  before = retrace_count;
  post_flip(0x3000, 0);
  while (vsync_requests.flip_pending) hw_pause();
  EXPECT_EQ(retrace_count - before, 1u);
}

TEST_F(RetraceTimer, FlipAfterALongPauseGoesAtTheNextRetrace) {
  // More than 32,767 retraces without a flip must not make the counter wrap and hold flips back.
  m().vga().set_rendering(false);
  mx_vsync_install(1);
  // About 571 simulated seconds, enough for some 40,000 retraces. A signed 16-bit count would have
  // turned negative on the way.
  m().run_for(40000 * sim::kPicosPerSecond / 70);
  ASSERT_GT(retrace_count, 32768u);
  uint32_t before = retrace_count;
  post_flip(0x0100, 0);
  while (vsync_requests.flip_pending) hw_pause();
  EXPECT_EQ(retrace_count - before, 1u);
}

uint16_t count_seen_by_user = 0xFFFF;
uint8_t red_seen_by_user = 0;
int user_calls = 0;
// Runs inside the timer interrupt and records what the handler has done by then; each call
// overwrites the values of the one before.
void observe_palette() {
  ++user_calls;
  count_seen_by_user = vsync_requests.palette_count;
  red_seen_by_user = sim::machine().vga().dac().entry(16)[0];
}

TEST_F(RetraceTimer, PaletteBlockIsInTheDacBeforeTheUserRoutineRuns) {
  m().set_port_logging(true);
  mx_vsync_install(1);
  mx_vsync_set_user_handler(observe_palette);
  m().run_for(sim::kPicosPerSecond / 10);
  m().clear_port_log();
  // Values 10 to 57 fit the DAC's 6 bits. Entry 16 gets 10, 11, 12 and entry 31, the last, gets
  // 55, 56, 57.
  for (int i = 0; i < 48; ++i) vsync_requests.palette_data[i] = static_cast<uint8_t>(i + 10);
  vsync_requests.palette_start = 16;
  vsync_requests.palette_count = 16;  // the count last: the request is complete
  while (vsync_requests.palette_count) hw_pause();
  // The last call came in the same interrupt that emptied the request. Had the palette been
  // written after the user routine, that call would have seen a count of 16.
  EXPECT_EQ(count_seen_by_user, 0);
  EXPECT_EQ(red_seen_by_user, 10);
  EXPECT_EQ(m().vga().dac().entry(31)[2], 57);
  auto w = mxtest::writes(m().port_log(), 0x3C9);
  ASSERT_EQ(w.size(), 48u);
  for (const auto& a : w) EXPECT_TRUE(a.in_interrupt);
  mx_vsync_set_user_handler(nullptr);
}

int depth = 0, max_depth = 0, calls = 0;
// Any nested call would raise the depth to 2 before the outer call lowers it, and the maximum
// keeps that trace.
void slow_user_routine() {
  ++calls;
  max_depth = std::max(max_depth, ++depth);
  // Ends the interrupt itself and outlasts a frame, so that the next timer interrupt comes in.
  hw_out8(0x20, 0x20);
  // 20 ms against a frame of about 14.3 ms.
  sim::Time until = sim::machine().now() + sim::kPicosPerSecond / 50;
  while (sim::machine().now() < until) hw_pause();
  --depth;
}

TEST_F(RetraceTimer, UserRoutineIsCalledOncePerRetraceAndNeverReentered) {
  mx_vsync_install(1);
  user_calls = 0;
  mx_vsync_set_user_handler(observe_palette);
  uint32_t before = retrace_count;
  m().run_for(sim::kPicosPerSecond);
  // Counting starts from zero with the handler set just before, so the two numbers must agree
  // exactly, not merely nearly.
  EXPECT_EQ(static_cast<uint32_t>(user_calls), retrace_count - before);
  EXPECT_NEAR(user_calls, 70, 1);

  calls = max_depth = depth = 0;
  mx_vsync_set_user_handler(slow_user_routine);
  before = retrace_count;
  m().run_for(sim::kPicosPerSecond / 2);
  mx_vsync_set_user_handler(nullptr);
  EXPECT_GT(retrace_count - before, static_cast<uint32_t>(calls));  // interrupts came during the routine
  EXPECT_EQ(max_depth, 1);
  EXPECT_EQ(in_user_handler, 0);
}

TEST_F(RetraceTimer, PreviousHandlerKeepsItsRateOverTenSeconds) {
  mx_vsync_install(1);
  uint64_t before = m().bios_timer_calls();
  uint32_t ticks_before = m().bda().timer_ticks;
  m().run_for(10 * sim::kPicosPerSecond);
  // One call per 65,536 ticks of frame time; the phase restarts at installation, so the first
  // call may come up to one period late.
  EXPECT_NEAR(static_cast<double>(m().bios_timer_calls() - before), 182.065, 1.5);
  EXPECT_EQ(m().bda().timer_ticks - ticks_before, m().bios_timer_calls() - before);
  // No interrupt is left in service, so each one taken was acknowledged.
  EXPECT_EQ(m().pic().isr(), 0);
}

TEST_F(RetraceTimer, SecondInstallOnlyChangesRetracesPerFlip) {
  mx_vsync_install(1);
  uint16_t ticks = ticks_per_retrace;
  m().set_port_logging(true);
  m().run_for(sim::kPicosPerSecond / 10);
  m().clear_port_log();
  mx_vsync_install(3);
  EXPECT_EQ(retraces_per_flip, 3);
  EXPECT_EQ(retraces_since_flip, 0);
  EXPECT_EQ(ticks_per_retrace, ticks);
  EXPECT_EQ(retraces_per_second, 70);
  // With the log cleared just before, an access outside an interrupt could only come from the
  // second installation, which must not measure again or reprogram the timer.
  for (const auto& a : m().port_log()) EXPECT_TRUE(a.in_interrupt) << "port " << a.port;
  mx_vsync_install(0);
  // Zero is taken as 1, while a negative number is stored unchanged.
  EXPECT_EQ(retraces_per_flip, 1);
  mx_vsync_install(-4);
  EXPECT_EQ(retraces_per_flip, -4);
}

TEST_F(RetraceTimer, RemovalRestoresTheVectorAndTheStandardRate) {
  mx_vsync_install(1);
  m().run_for(sim::kPicosPerSecond / 10);
  uint16_t ticks = ticks_per_retrace;
  mx_vsync_remove();
  EXPECT_EQ(vsync_installed, 0);
  EXPECT_EQ(hw_get_interrupt_vector(0x08), sim::Machine::bios_timer_handler());
  EXPECT_EQ(m().pit().channel0().mode(), 2);
  // A full count of 65,536 gives the standard 18.2 interrupts per second.
  EXPECT_EQ(m().pit().channel0().reload(), 65536u);
  // The measured values outlive the removal; only the interrupt and the timer rate go back.
  EXPECT_EQ(ticks_per_retrace, ticks);
  EXPECT_EQ(retraces_per_second, 70);
  uint32_t count = retrace_count;
  uint64_t bios = m().bios_timer_calls();
  m().run_for(sim::kPicosPerSecond);
  EXPECT_EQ(retrace_count, count);
  EXPECT_NEAR(static_cast<double>(m().bios_timer_calls() - bios), 18.2, 1.0);
  mx_vsync_remove();  // a second removal does nothing
  EXPECT_EQ(hw_get_interrupt_vector(0x08), sim::Machine::bios_timer_handler());
}

TEST_F(RetraceTimer, RemovalWritesRequestsStillPending) {
  mx_vsync_install(1);
  m().run_for(sim::kPicosPerSecond / 10);
  hw_disable_interrupts();  // keep the interrupt from taking them first
  // Start address 1F40h in two halves: 40h for register 0Dh and 1Fh for register 0Ch.
  vsync_requests.start_low_word = 0x400D;
  vsync_requests.start_high_word = 0x1F0C;
  vsync_requests.pel_pan_word = 0x0433;
  vsync_requests.flip_pending = 1;
  vsync_requests.palette_data[0] = 1;
  vsync_requests.palette_data[1] = 2;
  vsync_requests.palette_data[2] = 3;
  vsync_requests.palette_start = 200;
  vsync_requests.palette_count = 1;
  // With no interrupt able to run, the removal itself has to write both requests and clear their
  // flags.
  mx_vsync_remove();
  EXPECT_EQ(vsync_requests.flip_pending, 0);
  EXPECT_EQ(vsync_requests.palette_count, 0);
  EXPECT_EQ(m().vga().regs().start_address(), 0x1F40);
  EXPECT_EQ(m().vga().regs().attr[0x13], 0x04);
  EXPECT_EQ(m().vga().dac().entry(200)[2], 3);
}

TEST_F(RetraceTimer, DisplaysWithoutAUsableRetraceBitAreRefused) {
  struct Case {
    sim::RetraceFault fault;
    const char* name;
  };
  // A frozen bit never shows a retrace, so the measurement has to time out with 0. A bit that
  // toggles on each read shows retraces far too close together, so a period is measured but is too
  // short to accept.
  for (Case c : {Case{sim::RetraceFault::frozen, "frozen"}, Case{sim::RetraceFault::toggle_on_read, "toggling"}}) {
    SCOPED_TRACE(c.name);
    m().vga().set_retrace_fault(c.fault);
    Time t0 = m().now();
    mx_vsync_install(1);
    EXPECT_EQ(vsync_installed, 0);
    EXPECT_EQ(retraces_per_second, 0);
    EXPECT_EQ(hw_get_interrupt_vector(0x08), sim::Machine::bios_timer_handler());
    if (c.fault == sim::RetraceFault::frozen) {
      EXPECT_EQ(ticks_per_retrace, 0);
      double waited = sim::to_seconds(m().now() - t0);
      EXPECT_GT(waited, 0.9);  // gave up after about a second
      EXPECT_LT(waited, 1.2);
    } else {
      EXPECT_LT(ticks_per_retrace, kShortestRetracePeriod);
    }
    // The system clock keeps running.
    uint64_t bios = m().bios_timer_calls();
    m().run_for(sim::kPicosPerSecond);
    EXPECT_NEAR(static_cast<double>(m().bios_timer_calls() - bios), 18.2, 1.0);
  }
}

TEST_F(RetraceTimer, HandlerGivesUpWhenTheRetraceStopsAfterInstallation) {
  mx_vsync_install(1);
  m().run_for(sim::kPicosPerSecond / 10);
  m().vga().set_retrace_fault(sim::RetraceFault::frozen);
  uint64_t bios = m().bios_timer_calls();
  m().run_for(sim::kPicosPerSecond);
  // Each interrupt now waits in vain and must end its wait by itself; otherwise the program would
  // hang inside the handler and the BIOS clock would stop.
  EXPECT_GT(retrace_timeouts, 10);
  EXPECT_NEAR(static_cast<double>(m().bios_timer_calls() - bios), 18.2, 2.0);  // the system clock keeps time
}

}  // namespace
