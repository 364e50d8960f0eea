// Holds the virtual PC to the browser's animation frames: each animation frame lets virtual time
// run as far as the wall clock has moved since the one before, so the emulated monitor keeps its
// own refresh rate whatever the display's. A 70 Hz mode on a 60 Hz display shows one frame per
// animation frame and merges the frames that finish in the same step; a mode slower than the
// display shows each of its frames for as many animation frames as it lasts.
#pragma once

#include <cstdint>

#include "platform/sim/clock.h"

namespace web {

class Pacer {
 public:
  // The most one step may cover. A hidden page gets no animation frames, and a host slower than
  // the virtual PC spaces them out: the time lost then is not raced through afterwards.
  static constexpr sim::Time kMaxStep = 100 * sim::kPicosPerSecond / 1000;

  // A frame finished at virtual time t. True when it is the last one of this step: it is to be
  // shown, and the virtual PC waits for animation frames until ready_for(t) says it may go on.
  // False: a later frame of the same step takes its place.
  bool ends_step(sim::Time t) const { return t >= allowed_; }

  // Another animation frame began at `stamp_ms` (the browser's timestamp, in milliseconds).
  // The first one starts the count from `now`, the virtual time reached.
  void animation_frame(double stamp_ms, sim::Time now) {
    previous_stamp_ = started_ ? last_stamp_ : stamp_ms;
    if (!started_) {
      started_ = true;
      last_stamp_ = stamp_ms;
      allowed_ = now;
      return;
    }
    double elapsed = stamp_ms - last_stamp_;
    last_stamp_ = stamp_ms;
    if (!(elapsed > 0)) return;  // the same frame again, or a clock that stepped back
    allowed_ += virtual_span(elapsed);
    if (elapsed > kMaxStepMs) lost_ms_ += elapsed - kMaxStepMs;
  }

  // The virtual time for an input event the browser stamped `event_ms` (the animation frames'
  // clock) and handed over at the last animation frame, the virtual PC being at `now`: the
  // events between the last two animation frames keep their spacing in the step that follows,
  // so a key pressed and let go within one step is still a tap of its own length. Older events
  // (the page was hidden) come at once; none comes later than a step.
  sim::Time event_time(double event_ms, sim::Time now) const {
    double after = event_ms - previous_stamp_;
    return now + (after > 0 ? virtual_span(after) : 0);
  }

  // After the animation frames since a frame finished at t: may the virtual PC run on?
  bool ready_for(sim::Time t) const { return allowed_ > t; }

  sim::Time allowed() const { return allowed_; }  // virtual time the wall clock has reached
  // Wall time since the first animation frame that virtual time did not follow: the part of
  // each gap between animation frames beyond the longest step, in milliseconds.
  double lost_ms() const { return lost_ms_; }

 private:
  static constexpr double kMaxStepMs = static_cast<double>(kMaxStep) / static_cast<double>(sim::kPicosPerSecond / 1000);

  static sim::Time virtual_span(double ms) {
    sim::Time t = static_cast<sim::Time>(ms * static_cast<double>(sim::kPicosPerSecond / 1000));
    return t < kMaxStep ? t : kMaxStep;
  }

  bool started_ = false;
  double previous_stamp_ = 0;  // the animation frame before the last
  double last_stamp_ = 0;
  sim::Time allowed_ = 0;
  double lost_ms_ = 0;
};

}  // namespace web
