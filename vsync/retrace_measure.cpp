#include "platform/pit_load.h"
#include "vsync/clock_hooks.h"
#include "vsync/retrace_wait.h"
#include "vsync/vsync.h"

namespace {
constexpr uint32_t kOneSecond = 1193182;  // timer ticks
}

void vsync_plain_reload(uint16_t count) { pit_load_channel0(count); }
void (*vsync_clock_reload)(uint16_t count) = vsync_plain_reload;
uint16_t vsync_retrace_seen_count;

// Two consecutive retrace starts found by polling Input Status #1, each timed by latching
// channel 0 while it counts down from 65,536 in mode 2 (the system clock keeps its rate).
// A display whose retrace bit does not move within a second gives 0.
uint16_t mx_measure_retrace_period(void) {
  vsync_clock_reload(0);
  uint16_t first = 0;
  for (int retrace = 0; retrace < 2; ++retrace) {
    TimerStopwatch w;
    stopwatch_start(&w);
    if (!wait_retrace_bit(0, &w, kOneSecond) || !wait_retrace_bit(1, &w, kOneSecond)) return 0;
    first = vsync_retrace_seen_count;
    vsync_retrace_seen_count = latch_timer_count();
  }
  return static_cast<uint16_t>(first - vsync_retrace_seen_count);
}
