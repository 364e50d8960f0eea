#include "palette/dac_write.h"

#include "display/status_poll.h"
#include "platform/hw.h"

void retrace_groups_begin(RetraceGroups* groups, int16_t group_size) {
  groups->reload = static_cast<int16_t>(group_size - 1);
  groups->left = groups->reload;
  wait_retrace_start();  // gives up after about a second on an adapter whose retrace bit is stuck
}

void retrace_groups_next(RetraceGroups* groups) {
  if (--groups->left < 0) {
    poll_status_while(0x08, 0x00);  // until a retrace is in progress
    groups->left = groups->reload;
  }
}

void dac_write_colour(uint8_t index, const uint8_t* rgb) {
  hw_out8(0x3C8, index);
  hw_out8_block(0x3C9, rgb, 3);
}
