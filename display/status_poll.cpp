#include "display/status_poll.h"

#include "platform/hw.h"

bool poll_status_while(uint8_t mask, uint8_t value) {
  for (uint32_t i = 0; i < kStatusPollLimit; ++i) {
    if ((hw_in8(0x3DA) & mask) != value) return true;
  }
  return false;
}

bool wait_retrace_start(void) {
  bool ok = poll_status_while(0x08, 0x08);
  return poll_status_while(0x08, 0x00) && ok;
}
