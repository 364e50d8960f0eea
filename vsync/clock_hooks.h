// Between the retrace timer and the fine clock (fine_clock.h), internal to vsync/: channel 0 is
// reloaded in three places outside the interrupt (the measurement, the installation and the
// removal), and the clock must know the tick each reload began at, or it would lose the ticks
// the channel had counted. Until the clock is started the reload is the plain one, so that a
// program that never reads the clock links none of it.
#pragma once

#include <stdint.h>

// Loads channel 0 as pit_load_channel0 does (vsync_plain_reload), or, once the clock runs, the
// clock taking note of it.
extern void (*vsync_clock_reload)(uint16_t count);
void vsync_plain_reload(uint16_t count);
// The count the measurement latched just as the second retrace began.
extern uint16_t vsync_retrace_seen_count;
