// The retrace routine that rotates a band of 32 red shades through colours 16 to 31.
#pragma once

#include <stdint.h>

extern uint8_t palette_band[96];   // 32 triplets: reds 16..31 rising, then 31..16
extern int16_t cycle_countdown;    // retraces until the next rotation

void cycle_palette(void);
