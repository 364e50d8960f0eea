// The demonstration program for an hour of virtual time, headless, on the virtual PC: the
// retrace count keeps step with the frames the monitor showed, the system clock keeps its rate,
// the interrupt keeps its place 100 ticks before each retrace, and after a quarter of a million
// frames the ball is exactly where its path says.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "demo/demo.h"
#include "display/display.h"
#include "tests/support/demo_model.h"
#include "vsync/vsync.h"

namespace {

using sim::Time;
using Picture = mxtest::DemoPicture;

constexpr double kPitHz = 1193182.0;

class LongRun : public mxtest::DemoTest {};

TEST_F(LongRun, AnHourOfTheDemoKeepsCountTimeAndPath) {
  const Time hour = 3600 * sim::kPicosPerSecond;
  m().vga().set_rendering(false);  // headless, no recording: timing and events only

  // What the listener gathers, frame by frame.
  uint64_t first_flip_frame = 0;       // the first frame showing the second page: path step 0
  bool flipped = false;
  int64_t offset = 0;                  // frames shown less retraces counted, once the timer runs
  bool counting = false;
  uint64_t offset_changes = 0;
  uint32_t ticks_first = 0, ticks_last = 0;
  Time ticks_first_at = 0, ticks_last_at = 0;
  uint32_t ticks_seen = 0;
  std::vector<double> leads;           // ticks from each sampled interrupt to its retrace
  uint64_t sampling_until = 0;
  Picture last_picture{};
  uint64_t last_number = 0;
  bool pressed = false, rendering_again = false;
  Time first_frame_at = 0, last_frame_at = 0;  // frames shown while the timer is installed
  uint64_t first_frame = 0, last_frame = 0;

  m().vga().set_frame_listener([&](const sim::Frame& f) {
    if (pressed) return;  // the shutdown's frames
    if (first_frame_at == 0 && vsync_installed) first_frame_at = f.completed_at, first_frame = f.number;
    last_frame_at = f.completed_at;
    last_frame = f.number;
    if (!flipped && f.start_address == 16000) {
      flipped = true;
      first_flip_frame = f.number;
    }
    // The retrace count against the frames shown: steady from the first interrupt on.
    if (vsync_installed && retrace_count > 0) {
      int64_t d = static_cast<int64_t>(f.number) - static_cast<int64_t>(retrace_count);
      if (!counting) {
        counting = true;
        offset = d;
      } else if (d != offset) {
        ++offset_changes;
        offset = d;
      }
    }
    // The BIOS tick count: when it first moves after installation, and when it last moved.
    uint32_t ticks = m().bda().timer_ticks;
    if (vsync_installed && ticks != ticks_seen) {
      if (ticks_first_at == 0) {
        ticks_first = ticks;
        ticks_first_at = f.completed_at;
      }
      ticks_last = ticks;
      ticks_last_at = f.completed_at;
    }
    ticks_seen = ticks;
    // Once a virtual minute, two frames of interrupt log: where each interrupt fell.
    if (vsync_installed && f.number % 4200 == 100) {
      m().clear_port_log();
      m().set_port_logging(true);
      sampling_until = f.number + 3;
    } else if (f.number == sampling_until) {
      for (const auto& e : m().interrupt_log())
        if (e.vector == 0x08) leads.push_back(sim::to_seconds(m().vga().next_retrace_start(e.time) - e.time) * kPitHz);
      m().set_port_logging(false);
      m().clear_port_log();
    }
    // Near the end the picture again, for the last frame before the key.
    if (!rendering_again && f.completed_at > hour - sim::kPicosPerSecond / 10) {
      m().vga().set_rendering(true);
      rendering_again = true;
    } else if (rendering_again && f.width == 320 && f.height == 200 && !f.index.empty() && f.number > last_number) {
      last_picture = mxtest::shown_picture(f);
      last_number = f.number;
    }
    if (f.completed_at >= hour && last_number != 0) pressed = m().inject_key(0x1C0D);
  });

  auto t0 = std::chrono::steady_clock::now();
  int status = demo_main();
  double real_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  m().vga().set_frame_listener(nullptr);

  // The program ended cleanly, the timer given back.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(vsync_installed, 0);
  EXPECT_EQ(hw_get_interrupt_vector(0x08), sim::Machine::bios_timer_handler());
  EXPECT_EQ(m().pit().channel0().reload(), 65536u);
  EXPECT_GE(sim::to_seconds(m().now()), 3600.0);
  EXPECT_EQ(retrace_timeouts, 0);

  // The monitor's frame period, in seconds, from the frames it completed.
  const double frame_period = sim::to_seconds(last_frame_at - first_frame_at) / static_cast<double>(last_frame - first_frame);

  // One interrupt per retrace shown, all hour long.
  EXPECT_TRUE(counting);
  EXPECT_EQ(offset_changes, 0u) << "retrace_count fell out of step with the frames shown";

  // The system clock. The previous handler gets one call per 65,536 ticks of frame time as the
  // timer measured it at installation: within one tick of that over the hour, so no call is lost
  // or doubled. Against the standard 1,193,182 / 65,536 = 18.2065 ticks a second it is off by no
  // more than that measurement's rounding accounts for: a retrace lasts a fraction of a tick
  // more or less than the whole ticks measured.
  double span = sim::to_seconds(ticks_last_at - ticks_first_at);
  double frames_in_span = span / frame_period;
  double promised = frames_in_span * ticks_per_retrace / 65536.0;
  double expected_ticks = span * kPitHz / 65536.0;
  double rounding = frames_in_span * std::fabs(frame_period * kPitHz - ticks_per_retrace) / 65536.0;
  double advanced = static_cast<double>(ticks_last - ticks_first);
  EXPECT_GT(span, 3590.0);
  EXPECT_NEAR(frame_period * kPitHz, ticks_per_retrace, 1.0);
  EXPECT_NEAR(advanced, promised, 1.0) << "over " << span << " s";
  EXPECT_NEAR(advanced, expected_ticks, 1.0 + rounding) << "over " << span << " s";

  // The interrupt 100 ticks before every sampled retrace, the first minute as the last.
  ASSERT_GT(leads.size(), 100u);
  double lo = 1e9, hi = -1e9;
  for (double l : leads) lo = std::min(lo, l), hi = std::max(hi, l);
  EXPECT_GE(lo, 90.0);
  EXPECT_LE(hi, 100.0);

  // The ball, a quarter of a million frames on, exactly where its path puts it.
  ASSERT_TRUE(flipped);
  ASSERT_NE(last_number, 0u);
  uint64_t step = last_number - first_flip_frame;
  mxtest::BallPosition p = mxtest::demo_ball_at(step);
  Picture want = expected(p);
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) wrong += last_picture[y][x] != want[y][x];
  EXPECT_EQ(wrong, 0) << "frame " << last_number << ", path step " << step << " at " << p.x << "," << p.y;

  std::printf("[ long run ] %.1f s of virtual time in %.1f s: %u retraces counted, %llu frames shown while installed; "
              "BIOS ticks +%u over %.1f s (%.2f at the measured %u ticks a retrace, %.2f at 18.2065 a second; a retrace is "
              "%.3f ticks); interrupt %.1f..%.1f ticks before the retrace in %zu samples; ball at step %llu (%d, %d)\n",
              sim::to_seconds(m().now()), real_seconds, retrace_count, static_cast<unsigned long long>(last_frame - first_frame + 1),
              ticks_last - ticks_first, span, promised, ticks_per_retrace, expected_ticks, frame_period * kPitHz, lo, hi, leads.size(),
              static_cast<unsigned long long>(step), p.x, p.y);
}

}  // namespace
