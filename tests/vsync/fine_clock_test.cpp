// The fine clock on the virtual PC, held to the machine's own time: each reading against the
// ticks from the clock's start to the moment the reading latched channel 0 (both found in the
// port log), with the BIOS counting the ticks and with the retrace timer counting the frames,
// across midnight, across the timer's installation and removal, in modes of other frame rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "display/display.h"
#include "platform/sim/clock.h"
#include "tests/support/sim_fixture.h"
#include "vsync/fine_clock.h"
#include "vsync/vsync.h"

namespace {

using sim::Time;

class FineClockTest : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    m().set_port_logging(true);
  }
  void TearDown() override { mx_vsync_remove(); }

  // The timer tick at which the last count written to channel 0 took over (one tick after its
  // high byte).
  uint64_t last_load_edge() {
    const auto& log = m().port_log();
    for (auto a = log.rbegin(); a != log.rend(); ++a)
      if (a->write && a->port == 0x40 && !a->in_interrupt) return sim::edges_at(a->time, sim::kPitHz) + 1;
    ADD_FAILURE() << "no count written to channel 0";
    return 0;
  }
  // The clock's 0: the tick its start reloaded channel 0 at, or, with the retrace timer
  // running, the tick its start latched.
  void start() {
    m().clear_port_log();
    mx_clock_start();
    if (vsync_installed) {
      for (const auto& a : m().port_log())
        if (a.write && a.port == 0x43 && a.value == 0x00 && !a.in_interrupt) start_edge_ = sim::edges_at(a.time, sim::kPitHz);
    } else {
      start_edge_ = last_load_edge();
    }
  }
  // A reading, and the microseconds the machine's own clock gives for the moment it latched
  // channel 0: the ticks from the start to that latch.
  struct Reading {
    uint32_t us;
    double truth_us;
  };
  Reading read() {
    m().clear_port_log();
    uint32_t us = mx_clock_us();
    const auto& log = m().port_log();
    Time latch = 0;
    for (const auto& a : log)
      if (a.write && a.port == 0x43 && a.value == 0x00 && !a.in_interrupt) latch = a.time;
    EXPECT_NE(latch, 0u) << "the reading latched no count";
    const uint64_t ticks = sim::edges_at(latch, sim::kPitHz) - start_edge_;
    return Reading{us, static_cast<double>(ticks) * 1e6 / sim::kPitHz};
  }
  // Readings every `step` picoseconds, give or take up to half of it, for `seconds`; the largest
  // distance of a reading from the truth, in microseconds. Every reading is at least the last.
  double follow(double seconds, Time step, uint32_t seed) {
    std::srand(seed);
    double worst = 0;
    uint32_t last = 0;
    const Time end = m().now() + static_cast<Time>(seconds * sim::kPicosPerSecond);
    while (m().now() < end) {
      m().run_for(step / 2 + static_cast<Time>(std::rand()) % step);
      Reading r = read();
      EXPECT_GE(r.us, last) << "the clock went back at " << sim::to_seconds(m().now()) << " s";
      last = r.us;
      worst = std::max(worst, std::abs(static_cast<double>(r.us) - r.truth_us));
    }
    return worst;
  }

  uint64_t start_edge_ = 0;
};

constexpr Time kMilli = sim::kPicosPerSecond / 1000;

TEST_F(FineClockTest, CountsTheBiosTicksAndTheTicksBetweenThemExactly) {
  start();
  EXPECT_EQ(m().pit().channel0().mode(), 2) << "the start puts channel 0 into mode 2";
  EXPECT_EQ(m().pit().channel0().reload(), 65536u);
  // Readings far apart and close together, the BIOS's interrupts between them or not: each is
  // the ticks to its latch in whole microseconds, rounded down.
  EXPECT_LT(follow(3.0, 37 * kMilli, 1), 1.0);
  EXPECT_LT(follow(0.5, kMilli / 5, 2), 1.0);
  EXPECT_LT(follow(4.0, 300 * kMilli, 3), 1.0);
  EXPECT_GE(m().bios_timer_calls(), 100u);
}

TEST_F(FineClockTest, GoesOnAcrossMidnight) {
  m().bda().timer_ticks = 0x1800B0 - 20;  // a second before midnight
  start();
  EXPECT_LT(follow(3.0, 23 * kMilli, 4), 1.0);
  EXPECT_EQ(m().bda().midnight, 1);
  EXPECT_LT(m().bda().timer_ticks, 40u);
}

// With interrupts masked the BIOS cannot count a period that runs out meanwhile: its request
// waits, and the channel has begun the next 65,536 ticks. In the middle of the day, and in the
// BIOS's last tick before midnight.
class FineClockWaitingRequest : public FineClockTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(FineClockWaitingRequest, AReadingCountsThePeriodWhoseInterruptWaits) {
  m().bda().timer_ticks = GetParam();
  start();
  m().run_for(30 * kMilli);
  hw_disable_interrupts();
  m().run_for(30 * kMilli);  // the CPU is busy: time passes, nothing is taken; a period ends at 54.9 ms
  EXPECT_NE(m().pic().irr() & 1, 0) << "the timer's request waits";
  Reading r = read();
  EXPECT_NEAR(r.us, r.truth_us, 1.0);
  hw_enable_interrupts();
  Reading after = read();
  EXPECT_NEAR(after.us, after.truth_us, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Days, FineClockWaitingRequest, ::testing::Values(1000u, 0x1800B0u - 1));

// An emulator's timer interrupt can come a few ticks before the channel's count runs out: for a
// moment the BIOS has counted the period the count still shows as running, and a reading then is
// a period ahead. The readings after it hold until the time has caught up, and then are exact
// again: the moment is not kept as a period more.
TEST_F(FineClockTest, AnInterruptAFewTicksEarlyIsNotAPeriodMore) {
  start();
  m().run_for(54 * kMilli + 900 * sim::kPicosPerMicro);  // 25 us before the count runs out
  m().bda().timer_ticks += 1;                             // the early interrupt's count
  const Reading ahead = read();
  EXPECT_NEAR(ahead.us, ahead.truth_us + 54925, 2.0) << "the moment the emulator gives";
  m().run_for(kMilli);                                    // the count runs out: the BIOS counts again,
  m().bda().timer_ticks -= 1;                             //   which the early interrupt was
  Reading held = read();
  EXPECT_EQ(held.us, ahead.us) << "the readings wait: they never go back";
  m().run_for(60 * kMilli);
  EXPECT_LT(follow(0.5, 7 * kMilli, 11), 1.0) << "exact again";
}

// The first interrupt after the installation comes timer_count ticks after it: before the
// retrace that follows the measured one when the installation is quick, inside it, or after it
// (then it waits a frame more), as the DOS calls of the installation take longer.
class FineClockInstallation : public FineClockTest, public ::testing::WithParamInterface<int> {};

TEST_P(FineClockInstallation, CountsTheFramesFromTheRetraceTheFirstInterruptFinds) {
  hw_bios_set_mode(0x13);
  start();
  m().costs().dos_call = static_cast<Time>(GetParam()) * sim::kPicosPerMicro;
  mx_vsync_install(1);
  EXPECT_LT(follow(3.0, 2 * kMilli, 10), 4.0);
}

INSTANTIATE_TEST_SUITE_P(DosCallMicroseconds, FineClockInstallation, ::testing::Values(20, 50, 60, 100));

// Modes of other frame periods: the retrace timer counts frames as the registers make them.
class FineClockRetraces : public FineClockTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(FineClockRetraces, FollowsTheMachinesTimeThroughInstallationRunAndRemoval) {
  ASSERT_NE(mx_set_mode(GetParam(), 0), -1);
  start();
  EXPECT_LT(follow(0.5, 11 * kMilli, 5), 1.0) << "before the installation";
  mx_vsync_install(1);
  ASSERT_EQ(vsync_installed, 1);
  EXPECT_EQ(fine_clock.by_retraces, 1);
  // Readings inside frames and at their ends, for long enough that a frame counted a tick
  // short or long (70 a second) would show. A retrace's start is known to about a microsecond
  // (a poll of Input Status #1), the reading to a tick, and each is rounded down.
  EXPECT_LT(follow(20.0, 7 * kMilli, 6), 4.0) << "with the retrace timer";
  // Each change of timeline carries the error of the moment over (and a tick of its own).
  mx_vsync_remove();
  EXPECT_EQ(fine_clock.by_retraces, 0);
  EXPECT_LT(follow(1.0, 13 * kMilli, 7), 5.0) << "after the removal";
  mx_vsync_install(1);
  EXPECT_LT(follow(2.0, 5 * kMilli, 8), 7.0) << "installed again";
}

INSTANTIATE_TEST_SUITE_P(Modes, FineClockRetraces,
                         // 320 x 200 at 70 Hz, 320 x 240 at 60 Hz, 360 x 240 from the 28 MHz clock, 376 x 308 at 86 Hz
                         ::testing::Values(0, 1, 3, 10), [](const auto& info) { return "Mode" + std::to_string(info.param); });

TEST_F(FineClockTest, StartedWithTheRetraceTimerRunningBeginsAtZero) {
  hw_bios_set_mode(0x13);
  mx_vsync_install(1);
  m().run_for(100 * kMilli + 3 * kMilli / 7);
  start();
  Reading r = read();
  EXPECT_LT(r.us, 10u);
  // From a start in the middle of a frame the frames that follow keep their length.
  EXPECT_LT(follow(5.0, 3 * kMilli, 9), 3.0);
}

}  // namespace
