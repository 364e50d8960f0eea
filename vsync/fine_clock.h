// The fine clock: microseconds since it was started, from the interval timer. Without the
// retrace timer it counts the BIOS's timer ticks (0040:006Ch) and the ticks of channel 0 inside
// the one in progress; with the retrace timer installed it counts the retraces since the
// installation, each as long as the mode's registers make a frame, and the ticks of channel 0
// since the retrace in progress began. Either way it never goes back: not at a retrace, not at
// the installation or the removal of the retrace timer, not at midnight.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A reading is as fine as a tick of the interval timer, 1 / 1,193,182 s (about 0.84 us), and is
// given in whole microseconds. While the retrace timer is installed a retrace's start is known
// to about 2 us (the time its interrupt takes to see it), and the clock follows the display's
// clock rather than the interval timer's; the two agree to the tolerance of their crystals.
enum { MX_CLOCK_TICK_NS = 838 };

// Starts the clock at 0. Without the retrace timer it puts channel 0 of the interval timer into
// mode 2 at its standard rate (65,536 ticks an interrupt, as mx_vsync_remove leaves it); the
// BIOS's tick in progress starts again then. Called again, it starts again at 0. The first
// reading of a clock not started starts it.
void mx_clock_start(void);
// Microseconds since the start, modulo 2^32 (about 71.6 minutes): the difference of two readings
// less than that apart, taken modulo 2^32, is the time between them. Call it with interrupts
// enabled; it masks them for the few port accesses of a reading (about 6 us on the ISA bus).
uint32_t mx_clock_us(void);
// Milliseconds since the start, modulo 2^32 (about 49.7 days), from the same reading.
uint32_t mx_clock_ms(void);

// What the clock keeps, published for inspection. `ticks` are interval-timer ticks since the
// start.
typedef struct FineClock {
  uint8_t started;          // 1 once started
  uint8_t by_retraces;      // 1 while the retrace timer times it
  uint64_t ticks;           // the reading returned last (it never decreases)
  uint32_t frame_ticks;     // whole ticks of one frame of the mode the retrace timer measured
  uint32_t frame_fraction;  // and the rest, in 2^-32 ticks
} FineClock;
extern FineClock fine_clock;

#ifdef __cplusplus
}
#endif
