// Interrupt vectors on a real PC for platform/hw.h, where an hw_isr is a near address.
//
// A C++ routine set on a vector is entered through dos_isr_entry (start.S), which points the
// vector at itself and calls the routine on a stack of its own. A vector read back is turned into
// a far jump kept in a small table here, whose near address is the hw_isr handed out: setting a
// vector to it restores the far address exactly, and chaining to it jumps there.
#pragma once

#include <stdint.h>

#include "platform/dos/dos.h"
#include "platform/hw.h"

// The pieces in start.S.
extern "C" {
void dos_isr_entry(void);
void dos_call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved[2]);
extern hw_isr volatile dos_isr_routine;       // the C++ routine the entry calls
extern FarAddress dos_chain_target;           // where the entry jumps when chaining
extern volatile uint8_t dos_chain_requested;  // set during the routine: chain instead of IRET
extern uint8_t dos_isr_stack_bottom[];        // the lowest byte of the entry's own stack
}
constexpr uint16_t kDosIsrStackSize = 1024;     // DOS_ISR_STACK_SIZE in start.S

hw_isr interrupt_get_vector(uint8_t n);
void interrupt_set_vector(uint8_t n, hw_isr handler);
void interrupt_request_chain(hw_isr handler);
// At exit: a vector still on the entry goes back to what it held before it was first hooked.
// Returns that vector's number, or -1 when none was left hooked.
int interrupt_unhook_all(void);
