// What each platform operation costs in virtual time. Figures are plausible for an ISA-bus VGA
// card on a 386-class PC; one table so that a test or a front end can change them in one place.
#pragma once

#include "platform/sim/clock.h"

namespace sim {

struct CostTable {
  Time port_access = 1'000'000;     // one 8-bit I/O bus cycle (IN or OUT); a 16-bit OUT is two
  Time video_byte = 600'000;        // one display-memory byte read or write over the ISA bus
  Time video_word = 1'200'000;      // a word on the card's 8-bit path: two byte cycles
  Time interrupt_flag = 100'000;    // CLI or STI
  Time interrupt_entry = 2'000'000; // taking a hardware interrupt (vector fetch, flags and return frame)
  Time dos_call = 20'000'000;       // an INT 21h service call
  Time bios_font_call = 20'000'000; // INT 10h AX=1130h
  Time bios_key_call = 10'000'000;  // INT 16h: read, peek or shift state
  Time mouse_call = 20'000'000;     // an INT 33h service of the mouse driver
  Time bios_data_read = 100'000;    // a word of the BIOS data area read by the program
  Time bios_mode_set = 30'000'000;  // INT 10h AH=00h, register loads and memory clear included
  Time stack_switch = 500'000;      // switching to a private stack and back
  Time pause_floor = 1'000'000;     // the least a pause lets pass, so a busy wait always moves on
};

}  // namespace sim
