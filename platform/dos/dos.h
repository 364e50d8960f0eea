// What the DOS platform offers beyond platform/hw.h, for programs built only for DOS and for
// the platform's own start-up and exit.
#pragma once

#include <stdint.h>

#include "platform/libc/dos_services.h"

// A real-mode far address as the vector table holds it.
struct FarAddress {
  uint16_t offset;
  uint16_t segment;
};

FarAddress dos_get_far_vector(uint8_t n);        // INT 21h AH=35h
void dos_set_far_vector(uint8_t n, FarAddress a);  // INT 21h AH=25h
uint16_t dos_program_segment(void);              // CS = DS = SS of the .COM
FarAddress dos_far_address(void (*routine)(void));  // a routine of the program, as a vector holds it
// n bytes from another segment into the program's (inline: two uses, each a few instructions).
inline void dos_copy_from_far(void* dst, FarAddress src, uint16_t n) {
  uint32_t si = src.offset, count = n;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w3, %%ds\n\t"
      "rep movsb (%%si), %%es:(%%di)\n\t"
      "popw %%ds"
      : "+D"(dst), "+S"(si), "+c"(count)
      : "r"(static_cast<uint32_t>(src.segment))
      : "memory");
}
// The vector as the system has it: for the break vectors, the one the program found at start-up
// (its own handlers sit there while it runs); for the others, the one in the table now.
FarAddress dos_system_vector(uint8_t n);

// Ends the program through DOS (INT 21h AH=4Ch) with the exit code, after giving back every
// vector the program took: the break handlers, and the vectors still hooked by
// hw_set_interrupt_vector (with the interval timer's channel 0 back at its standard rate when
// 08h is one of them). The C library's exit (dos_terminate) ends with it; the divide-error
// handler calls it directly, as nothing the program left in a buffer may be trusted then.
[[noreturn]] inline void dos_exit(uint8_t code) { dos_terminate(code); }

// Text to a DOS handle (INT 21h AH=40h) a character at a time, each "\n" as CR LF, as DOS text
// lines end: the platform's own few lines (hw_write_stdout, the divide-error message).
void dos_write_text(uint16_t handle, const char* text, uint32_t n);

// The interrupt vectors the platform's own handlers take at start-up, and give back at exit.
constexpr uint8_t kDivideErrorVector = 0x00;
constexpr uint8_t kCtrlBreakVector = 0x1B;
constexpr uint8_t kCtrlCVector = 0x23;
constexpr uint8_t kCriticalErrorVector = 0x24;

// Set by the break handlers: a Ctrl-C or Ctrl-Break has been pressed. hw_key_waiting reports it
// as a waiting key.
extern "C" volatile uint8_t dos_break_requested;
