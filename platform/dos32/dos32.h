// What the 32-bit DOS form offers beyond platform/hw.h, for programs built only for DOS and for
// the platform's own start-up and exit: the same names as the tiny-model form's platform/dos/dos.h
// where the two forms share them.
#pragma once

#include <stdint.h>

#include "platform/libc/dos_services.h"

// Ends the program through DOS with the exit code (dos_terminate), after giving back every
// interrupt the program hooked (with the interval timer's channel 0 at its standard rate when
// IRQ 0 was one) and everything the extender took: vectors, the interrupt controller, A20,
// extended memory. The C library's exit writes out the streams first.
[[noreturn]] inline void dos_exit(uint8_t code) { dos_terminate(code); }

// Text to a DOS handle (INT 21h AH=40h through the transfer buffer), each "\n" as CR LF.
void dos_write_text(uint16_t handle, const char* text, uint32_t n);

// Set once a Ctrl-C or Ctrl-Break has been pressed (the real-mode break handlers note it, and
// hw_key_waiting takes it over from them); hw_key_waiting reports it as a waiting key.
extern "C" volatile uint8_t dos_break_requested;
// Takes over a break the real-mode handlers noted; true when one is pending.
bool dos32_take_break(void);
