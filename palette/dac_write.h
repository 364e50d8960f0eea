// Direct writes to the colour table, paced by the vertical retrace: a load begins at the start of
// a retrace and, after every group of colours, waits until a retrace is in progress again (which
// may still be the same one), so that each group goes out while the beam is off the screen.
#pragma once

#include <stdint.h>

struct RetraceGroups {
  int16_t left;    // colours of this group still to go, less one
  int16_t reload;  // group size less one
};

void retrace_groups_begin(RetraceGroups* groups, int16_t group_size);  // waits for a retrace start
void retrace_groups_next(RetraceGroups* groups);                      // after each colour

// Index to the DAC Address Write Mode register, then red, green and blue to the data register.
void dac_write_colour(uint8_t index, const uint8_t* rgb);
