/*
 * Busy-waits bounded by a count of port reads, so no timer is needed.
 */
#include "display/status_poll.h"

#include "platform/hw.h"
#include "platform/ports.h"

bool poll_status_while(uint8_t mask, uint8_t value) {
  for (uint32_t i = 0; i < kStatusPollLimit; ++i) {
    if ((hw_in8(kInputStatus1) & mask) != value) return true;
  }
  return false;
}

bool wait_retrace_start(void) {
  bool ok = poll_status_while(kVerticalRetrace, kVerticalRetrace);
  // The poll stands left of && so that it runs even after the first wait gave up.
  return poll_status_while(kVerticalRetrace, 0x00) && ok;
}
