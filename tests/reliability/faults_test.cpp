// The demonstration program on a broken adapter and with a key waiting before it starts: it
// runs, reports what it measured and ends, with the timer given back and nothing left hooked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "demo/demo.h"
#include "demo/palette_cycler.h"
#include "display/display.h"
#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace {

using sim::Time;

class Faults : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    std::memset(palette_band, 0, sizeof palette_band);
    cycle_countdown = 4;
  }

  // Runs the demo with a key pressed once `after` of virtual time has passed; notes the start
  // addresses the monitor showed, so that a running frame loop shows.
  int run_demo(Time after) {
    m().vga().set_rendering(false);
    m().vga().set_frame_listener([this, after](const sim::Frame& f) {
      if (!pressed_) starts_.insert(f.start_address);
      if (!pressed_ && f.completed_at >= after) pressed_ = m().inject_key(0x1C0D);
    });
    int status = demo_main();
    m().vga().set_frame_listener(nullptr);
    return status;
  }

  // What every way out must leave: the timer's vector and rate given back, no interrupt in
  // service, the display in text mode, the system clock running, the report printed.
  void expect_clean_end(int status) {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(vsync_installed, 0);
    EXPECT_EQ(m().vector(0x08), sim::Machine::bios_timer_handler());
    EXPECT_EQ(m().pit().channel0().reload(), 65536u);
    EXPECT_TRUE(m().pit().channel0().mode() == 2 || m().pit().channel0().mode() == 3);
    EXPECT_EQ(m().pic().isr(), 0);
    EXPECT_TRUE(m().interrupts_enabled());
    EXPECT_EQ(m().bda().video_mode, 0x03);
    EXPECT_EQ(m().keyboard().count(), 1u);  // the key is left for whoever reads next
    char want[64];
    std::snprintf(want, sizeof want, "%8d vsyncs/s\n%8d clicks/vsync", retraces_per_second, ticks_per_retrace);
    EXPECT_EQ(m().stdout_text(), want);
    uint32_t ticks = m().bda().timer_ticks;
    m().run_for(sim::kPicosPerSecond);
    EXPECT_NEAR(static_cast<double>(m().bda().timer_ticks - ticks), 18.2, 1.0);
  }

  std::set<uint16_t> starts_;
  bool pressed_ = false;
};

// The retrace bit never changes: the timer cannot measure a frame and is not installed; the
// frame loop flips without it, each flip giving up its wait for the retrace after a second.
TEST_F(Faults, RetraceBitThatNeverChanges) {
  m().vga().set_retrace_fault(sim::RetraceFault::frozen);
  Time t0 = m().now();
  int status = run_demo(12 * sim::kPicosPerSecond);
  double seconds = sim::to_seconds(m().now() - t0);
  EXPECT_EQ(retraces_per_second, 0);
  EXPECT_EQ(ticks_per_retrace, 0);
  EXPECT_EQ(m().stdout_text(), "       0 vsyncs/s\n       0 clicks/vsync");
  EXPECT_GE(starts_.size(), 3u) << "the frame loop flipped through the three pages";
  EXPECT_LT(seconds, 20.0);
  expect_clean_end(status);
  std::printf("[ fault ] frozen retrace bit: ended after %.1f s of virtual time, %zu start addresses shown, report \"%s\"\n", seconds,
              starts_.size(), m().stdout_text().c_str());
}

// Bits 0 and 3 toggle on every read: the measured period is a few ticks, no display's; the
// timer is refused and the loop runs unsynchronised, as fast as it can.
TEST_F(Faults, StatusBitsThatToggleOnEveryRead) {
  m().vga().set_retrace_fault(sim::RetraceFault::toggle_on_read);
  Time t0 = m().now();
  int status = run_demo(2 * sim::kPicosPerSecond);
  double seconds = sim::to_seconds(m().now() - t0);
  EXPECT_EQ(retraces_per_second, 0);
  EXPECT_LT(ticks_per_retrace, kShortestRetracePeriod);
  EXPECT_GE(starts_.size(), 3u);
  EXPECT_LT(seconds, 5.0);
  expect_clean_end(status);
  std::printf("[ fault ] toggling status bits: ended after %.1f s of virtual time, %zu start addresses shown, report \"%s\"\n", seconds,
              starts_.size(), m().stdout_text().c_str());
}

// A key already waiting: the whole start-up runs, the loop never does, the shutdown follows.
TEST_F(Faults, KeyAlreadyWaitingAtStart) {
  m().inject_key(0x011B);
  m().set_port_logging(true);
  int status = demo_main();
  EXPECT_EQ(display_state.visible_index, 0);  // no flip
  EXPECT_TRUE(ticks_per_retrace == 17024 || ticks_per_retrace == 17025);
  EXPECT_EQ(retraces_per_second, 70);
  // The timer was installed and removed: channel 0 got the retrace count, then 65,536 back.
  auto pit = mxtest::writes(m().port_log());
  size_t installed_at = pit.size(), removed_at = pit.size();
  for (size_t k = 0; k + 2 < pit.size(); ++k) {
    if (pit[k].port != 0x43 || pit[k].value != 0x34 || pit[k + 1].port != 0x40 || pit[k + 2].port != 0x40) continue;
    uint16_t count = static_cast<uint16_t>(pit[k + 1].value | pit[k + 2].value << 8);
    if (count == timer_count && installed_at == pit.size()) installed_at = k;
    if (count == 0 && installed_at < k) removed_at = k;
  }
  EXPECT_LT(installed_at, pit.size());
  EXPECT_LT(removed_at, pit.size());
  double seconds = sim::to_seconds(m().now());
  expect_clean_end(status);
  std::printf("[ fault ] key waiting at start: ended after %.2f s of virtual time, report \"%s\"\n", seconds, m().stdout_text().c_str());
}

}  // namespace
