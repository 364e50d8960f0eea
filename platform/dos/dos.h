// What the DOS platform offers beyond platform/hw.h, for programs built only for DOS and for
// the platform's own start-up and exit.
#pragma once

#include <stdint.h>

// A real-mode far address as the vector table holds it.
struct FarAddress {
  uint16_t offset;
  uint16_t segment;
};

FarAddress dos_get_far_vector(uint8_t n);        // INT 21h AH=35h
void dos_set_far_vector(uint8_t n, FarAddress a);  // INT 21h AH=25h
uint16_t dos_program_segment(void);              // CS = DS = SS of the .COM
FarAddress dos_far_address(void (*routine)(void));  // a routine of the program, as a vector holds it
// The vector as the system has it: for the break vectors, the one the program found at start-up
// (its own handlers sit there while it runs); for the others, the one in the table now.
FarAddress dos_system_vector(uint8_t n);

// Ends the program through DOS (INT 21h AH=4Ch) with the exit code, after giving back every
// vector the program took: the break handlers, and the vectors still hooked by
// hw_set_interrupt_vector (with the interval timer's channel 0 back at its standard rate when
// 08h is one of them).
[[noreturn]] void dos_exit(uint8_t code);

// Text to a DOS handle (INT 21h AH=40h), each "\n" as CR LF, as DOS text lines end; false unless
// every byte was written.
bool dos_write_text(uint16_t handle, const char* text, uint32_t n);

// The interrupt vectors the platform's own handlers take at start-up, and give back at exit.
constexpr uint8_t kDivideErrorVector = 0x00;
constexpr uint8_t kCtrlBreakVector = 0x1B;
constexpr uint8_t kCtrlCVector = 0x23;
constexpr uint8_t kCriticalErrorVector = 0x24;

// Set by the break handlers: a Ctrl-C or Ctrl-Break has been pressed. hw_key_waiting reports it
// as a waiting key.
extern "C" volatile uint8_t dos_break_requested;
