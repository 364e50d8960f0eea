// The page's pacing, run against a monitor of one refresh rate and a display of another, as the
// page's runner drives it: a frame that ends a step is shown, then animation frames are awaited
// until the wall clock has passed it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/web/web_pacer.h"

namespace {

using sim::Time;
using web::Pacer;
constexpr Time kSecond = sim::kPicosPerSecond;

struct PacedRun {
  int frames = 0;             // frames the virtual PC finished
  int shown = 0;              // frames drawn into the canvas
  int animation_frames = 0;   // animation frames the runner waited for
  int waits_without_new_frame = 0;  // animation frames after which the same frame stayed up
  Time virtual_reached = 0;
  double lost_ms = 0;         // the wall time the pacer says virtual time did not follow
};

// Frames every 1/monitor_hz virtual seconds; animation frames every 1/display_hz wall seconds,
// with one gap of `gap_ms` after the first second; until `wall_s` seconds of wall time.
PacedRun simulate(double monitor_hz, double display_hz, double wall_s, double gap_ms = 0) {
  Pacer pacer;
  PacedRun r;
  double stamp = 1000.0;  // the browser's clock does not start at 0
  const double display_ms = 1000.0 / display_hz;
  bool gap_done = gap_ms <= 0;
  for (int k = 1;; ++k) {
    Time t = static_cast<Time>(std::llround(k * static_cast<double>(kSecond) / monitor_hz));
    ++r.frames;
    if (!pacer.ends_step(t)) continue;
    ++r.shown;
    for (bool first = true; first || !pacer.ready_for(t); first = false) {
      if (!first) ++r.waits_without_new_frame;
      stamp += display_ms;
      if (!gap_done && stamp >= 2000.0) {
        stamp += gap_ms;
        gap_done = true;
      }
      pacer.animation_frame(stamp, t);
      ++r.animation_frames;
    }
    if (stamp - 1000.0 >= wall_s * 1000.0) {
      r.virtual_reached = t;
      r.lost_ms = pacer.lost_ms();
      return r;
    }
  }
}

TEST(WebPacer, TheMonitorKeepsItsOwnRateWhateverTheDisplays) {
  struct Case {
    double monitor_hz, display_hz;
    bool every_frame_shown;  // the display is at least as fast as the monitor
  };
  const std::vector<Case> cases = {
      {70.086, 60.0, false},   // 200- and 400-line modes on a common display: frames merged
      {59.94, 60.0, false},    // 480-line modes: nearly one for one
      {70.086, 144.0, true},   // a fast display: each frame up for two or three animation frames
      {30.0, 60.0, true},      // a monitor slower than the display
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.monitor_hz << " Hz monitor on a " << c.display_hz << " Hz display");
    PacedRun r = simulate(c.monitor_hz, c.display_hz, 10.0);
    // Virtual time follows the wall clock: within a frame of the 10 s.
    EXPECT_NEAR(sim::to_seconds(r.virtual_reached), 10.0, 1.0 / c.monitor_hz + 1.0 / c.display_hz);
    EXPECT_NEAR(r.frames, 10.0 * c.monitor_hz, 2.0);
    if (c.every_frame_shown) {
      EXPECT_EQ(r.shown, r.frames) << "no frame may be skipped when the display is fast enough";
    } else {
      // Never stalled: every animation frame brings a new frame, the rest are merged (but for
      // the first, which only starts the count).
      EXPECT_EQ(r.waits_without_new_frame, 1);
      EXPECT_EQ(r.shown + 1, r.animation_frames);
      EXPECT_NEAR(r.shown, 10.0 * c.display_hz, 2.0);
    }
  }
}

TEST(WebPacer, ALongGapBetweenAnimationFramesIsNotRacedThrough) {
  // A hidden page gets no animation frames for 5 s: the virtual PC resumes where it stopped,
  // one step of at most kMaxStep later, instead of running 5 virtual seconds in one go.
  PacedRun r = simulate(70.086, 60.0, 10.0, 5000.0);
  double lost = 10.0 - sim::to_seconds(r.virtual_reached);
  EXPECT_GT(lost, 5.0 - sim::to_seconds(Pacer::kMaxStep) - 0.05);
  EXPECT_LT(lost, 5.0);
  // The page reports the time lost, so that its checks judge the pacing by the rest.
  EXPECT_NEAR(r.lost_ms / 1000.0, lost, 1.0 / 70.086 + 1.0 / 60.0);
  EXPECT_EQ(simulate(70.086, 60.0, 10.0).lost_ms, 0.0) << "nothing is lost while the animation frames come";
}

TEST(WebPacer, TheFirstAnimationFrameStartsTheCountAndAStampThatGoesBackAddsNothing) {
  Pacer p;
  const Time t = 3 * kSecond;  // the program ran before the page's first animation frame
  EXPECT_TRUE(p.ends_step(t));
  p.animation_frame(500.0, t);
  EXPECT_EQ(p.allowed(), t) << "the wall clock is counted from the first animation frame";
  EXPECT_FALSE(p.ready_for(t));
  p.animation_frame(520.0, t);
  EXPECT_EQ(p.allowed(), t + 20 * kSecond / 1000);
  EXPECT_TRUE(p.ready_for(t));
  p.animation_frame(510.0, t);
  p.animation_frame(510.0, t);
  EXPECT_EQ(p.allowed(), t + 20 * kSecond / 1000) << "a clock that stepped back, or stood, moves nothing";
  p.animation_frame(530.0, t);
  EXPECT_EQ(p.allowed(), t + 40 * kSecond / 1000) << "after a step back, the count goes on from the stamp seen last";
}

TEST(WebPacer, KeyEventsKeepTheirSpacingInTheStepThatFollows) {
  Pacer p;
  const Time ms = kSecond / 1000;
  p.animation_frame(100.0, 0);
  p.animation_frame(116.0, 0);  // events stamped between these two are handed over now
  const Time now = 5 * ms;
  EXPECT_EQ(p.event_time(101.0, now), now + 1 * ms);
  EXPECT_EQ(p.event_time(106.0, now), now + 6 * ms) << "a tap of 5 ms stays one";
  EXPECT_EQ(p.event_time(40.0, now), now) << "an event from before the last animation frame comes at once";
  EXPECT_EQ(p.event_time(100.0 + 5000.0, now), now + Pacer::kMaxStep) << "no later than a step";
}

}  // namespace
