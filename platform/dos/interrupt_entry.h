// Interrupt vectors on a real PC for platform/hw.h, where an hw_isr is a near address.
//
// A C++ routine set on a vector is entered through one of the interrupt entries of start.S (one
// per hooked vector: the retrace timer's and the key table's), which points the vector at itself
// and calls the routine on a stack of its own. A vector read back is turned into a far jump kept
// in a small table here, whose near address is the hw_isr handed out: setting a vector to it
// restores the far address exactly, and chaining to it jumps there.
#pragma once

#include <stdint.h>

#include "platform/dos/dos.h"
#include "platform/hw.h"

constexpr int kDosIsrEntries = 2;               // C++ routines hooked at the same time

// The pieces in start.S.
extern "C" {
void dos_isr_entry0(void);
void dos_isr_entry1(void);
void dos_call_on_stack(void (*routine)(void), uint8_t* stack_top, uint16_t saved[2]);
extern hw_isr volatile dos_isr_routine[kDosIsrEntries];            // the C++ routine each entry calls
extern FarAddress dos_chain_target[kDosIsrEntries];               // where each entry jumps when chaining
extern volatile uint8_t dos_chain_requested[kDosIsrEntries];      // set during the routine: chain instead of IRET
extern volatile uint8_t dos_isr_current;                          // the entry whose routine runs
extern uint8_t dos_isr_stack_bottom[];          // the lowest byte of the first entry's own stack
extern uint8_t dos_isr_stack1_bottom[];         // and of the second's
}
constexpr uint16_t kDosIsrStackSize = 1024;     // DOS_ISR_STACK_SIZE in start.S
constexpr uint16_t kDosIsrStack1Size = 512;     // DOS_ISR_STACK1_SIZE
constexpr uint16_t kDosMouseStackSize = 512;    // DOS_MOUSE_STACK_SIZE

// The mouse driver's far call of the program's event routine (start.S), and the routine it calls.
extern "C" {
void dos_mouse_entry(void);
extern hw_mouse_routine volatile dos_mouse_routine;
extern uint8_t dos_mouse_stack_bottom[];
}
// Set while the driver has a routine of the program's: the exit takes it back.
extern void (*dos_mouse_exit)(void);

hw_isr interrupt_get_vector(uint8_t n);
// A C++ routine for a vector that has none yet takes a free entry; a third one is refused (the
// vector is left as it was).
void interrupt_set_vector(uint8_t n, hw_isr handler);
void interrupt_request_chain(hw_isr handler);
// At exit: every vector still on an entry goes back to what it held before it was first hooked.
// True when the timer's vector 08h was one of them.
bool interrupt_unhook_all(void);
