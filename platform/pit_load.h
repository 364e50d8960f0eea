// Channel 0 of the interval timer given a new count: the command for mode 2 with the count sent
// low byte then high byte, then the two bytes. The channel counts down from the new value from
// its next tick and raises IRQ 0 each time it runs out; a count of 0 stands for 65,536, the
// system clock's own rate.
#pragma once

#include <stdint.h>

#include "platform/hw.h"
#include "platform/ports.h"

inline void pit_load_channel0(uint16_t count) {
  hw_out8(kPitCommand, kPitLoadChannel0Mode2);
  hw_out8(kPitChannel0, static_cast<uint8_t>(count & 0xFF));
  hw_out8(kPitChannel0, static_cast<uint8_t>(count >> 8));
}
