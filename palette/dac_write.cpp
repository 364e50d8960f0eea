#include "palette/dac_write.h"

#include "display/status_poll.h"

void retrace_groups_begin(RetraceGroups* groups, int16_t group_size) {
  groups->reload = static_cast<int16_t>(group_size - 1);
  groups->left = groups->reload;
  wait_retrace_start();  // gives up after about a second on an adapter whose retrace bit is stuck
}
