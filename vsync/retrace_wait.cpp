/*
 * Bounds the polling of the retrace bit by time, summing the differences between latched samples
 * of timer channel 0.
 */
#include "vsync/retrace_wait.h"

#include "platform/hw.h"
#include "platform/ports.h"

namespace {
constexpr uint16_t kPollsPerSample = 1024;  // about a millisecond of I/O reads between timer samples
}

uint16_t latch_timer_count(void) {
  // Latching freezes the count, so both bytes read below belong to one moment.
  hw_out8(kPitCommand, kPitLatchChannel0);
  uint8_t lo = hw_in8(kPitChannel0);
  uint8_t hi = hw_in8(kPitChannel0);
  return static_cast<uint16_t>(lo | hi << 8);
}

void stopwatch_start(TimerStopwatch* w) {
  w->last = latch_timer_count();
  w->elapsed = 0;
}

uint32_t stopwatch_read(TimerStopwatch* w) {
  uint16_t now = latch_timer_count();
  w->elapsed += static_cast<uint16_t>(w->last - now);  // the count falls; wrap-around is modulo 65,536
  w->last = now;
  return w->elapsed;
}

// The stopwatch is not restarted here, so successive waits on it share one limit.
bool wait_retrace_bit(uint8_t set, TimerStopwatch* w, uint32_t limit) {
  uint8_t want = set ? kVerticalRetrace : 0x00;
  for (;;) {
    for (uint16_t i = 0; i < kPollsPerSample; ++i) {
      if ((hw_in8(kInputStatus1) & kVerticalRetrace) == want) return true;
    }
    if (stopwatch_read(w) >= limit) return false;
  }
}
