// Direct writes to the colour table, paced by the vertical retrace: a load begins at the start of
// a retrace and, after every group of colours, waits until a retrace is in progress again (which
// may still be the same one), so that each group goes out while the beam is off the screen.
#pragma once

#include <stdint.h>

#include "display/status_poll.h"
#include "platform/hw.h"
#include "platform/ports.h"

struct RetraceGroups {
  int16_t left;    // colours of this group still to go, less one
  int16_t reload;  // group size less one
};

void retrace_groups_begin(RetraceGroups* groups, int16_t group_size);  // waits for a retrace start

// After each colour; inline, as it runs once per colour of a load.
inline void retrace_groups_next(RetraceGroups* groups) {
  if (--groups->left < 0) {
    poll_status_while(kVerticalRetrace, 0x00);  // until a retrace is in progress
    groups->left = groups->reload;
  }
}

// Index to the DAC Address Write Mode register, then red, green and blue to the data register.
inline void dac_write_colour(uint8_t index, const uint8_t* rgb) {
  hw_out8(kDacWriteIndex, index);
  hw_out8_block(kDacData, rgb, 3);
}
