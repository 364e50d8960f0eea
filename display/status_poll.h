// Waits on Input Status #1 that give up after about a second of bus time, so that an adapter
// whose retrace bit never moves cannot hang the program.
#pragma once

#include <stdint.h>

constexpr uint32_t kStatusPollLimit = 1000000;  // reads of 3DAh: about a second on the ISA bus

// Polls port 3DAh while (status AND mask) equals `value`; false if it gave up.
bool poll_status_while(uint8_t mask, uint8_t value);

// The start of the next vertical retrace: while the bit is 1, then until it is 1.
bool wait_retrace_start(void);
