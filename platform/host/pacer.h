// Holds the host back to the virtual PC's speed: a frame that ends at virtual time t is shown
// when the wall clock has moved as far from the first frame as virtual time has. The wait is a
// sleep, so the host's CPU is idle while the program waits for its retraces.
#pragma once

#include <time.h>

#include <cstdint>

#include "platform/sim/clock.h"

namespace host {

class Pacer {
 public:
  // Falling further behind than this (a stalled host, a dragged window) starts the count anew
  // instead of racing through the backlog.
  static constexpr int64_t kMaxLagNs = 250'000'000;

  // The wall clock went on while virtual time did not (a pause): the count starts anew at the
  // next frame.
  void restart() { started_ = false; }

  // Returns the nanoseconds slept.
  int64_t wait_for(sim::Time t) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!started_ || t < base_virtual_) {
      rebase(now, t);
      return 0;
    }
    int64_t virtual_ns = static_cast<int64_t>((t - base_virtual_) / 1000);
    int64_t wall_ns = ns_between(base_wall_, now);
    if (wall_ns > virtual_ns + kMaxLagNs) {
      rebase(now, t);
      return 0;
    }
    if (wall_ns >= virtual_ns) return 0;
    timespec target = base_wall_;
    target.tv_sec += static_cast<time_t>(virtual_ns / 1'000'000'000);
    target.tv_nsec += static_cast<long>(virtual_ns % 1'000'000'000);
    if (target.tv_nsec >= 1'000'000'000) {
      target.tv_nsec -= 1'000'000'000;
      ++target.tv_sec;
    }
    // A signal cuts the sleep short; that frame is shown a little early, the next on time.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr);
    return virtual_ns - wall_ns;
  }

 private:
  static int64_t ns_between(const timespec& a, const timespec& b) {
    return static_cast<int64_t>(b.tv_sec - a.tv_sec) * 1'000'000'000 + (b.tv_nsec - a.tv_nsec);
  }
  void rebase(const timespec& now, sim::Time t) {
    base_wall_ = now;
    base_virtual_ = t;
    started_ = true;
  }
  bool started_ = false;
  timespec base_wall_{};
  sim::Time base_virtual_ = 0;
};

}  // namespace host
