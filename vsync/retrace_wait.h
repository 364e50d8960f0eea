// Waits on the retrace bit that give up after a time measured with channel 0 of the timer.
#pragma once

#include <stdint.h>

// Elapsed ticks of channel 0 counting down in mode 2, from latched samples.
struct TimerStopwatch {
  uint16_t last;
  uint32_t elapsed;
};

uint16_t latch_timer_count(void);
void stopwatch_start(TimerStopwatch* w);
uint32_t stopwatch_read(TimerStopwatch* w);  // valid while samples come less than 65,536 ticks apart

// Polls Input Status #1 until the retrace bit is `set` (1) or clear (0); false after `limit` ticks.
bool wait_retrace_bit(uint8_t set, TimerStopwatch* w, uint32_t limit);
