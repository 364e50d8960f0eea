// Interrupts in the 32-bit DOS form: the descriptor table the program runs with, the IRQ
// routines of platform/hw.h, and the real-mode vectors as hw_isr values.
//
// A C++ routine set on a hardware interrupt's vector (08h-0Fh for IRQ 0-7, 70h-77h for IRQ 8-15)
// runs in protected mode whenever the IRQ comes, also while the processor is in real mode for a
// DOS or BIOS call (the 16-bit part switches up for it). Any other IRQ is reflected to its
// real-mode handler. A vector read back is a token for the real-mode vector: setting it back
// gives the IRQ to the real-mode handler again, chaining to it reflects the interrupt there.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

// Fills the descriptor table's 256 gates and the task state segments, and loads the task register.
extern "C" void interrupt_tables_set_up(void);  // from kernel.S, in ring 0
hw_isr interrupt_get_vector(uint8_t n);
// Only the hardware interrupts' vectors take a routine; a routine set on another is ignored.
void interrupt_set_vector(uint8_t n, hw_isr handler);
void interrupt_request_chain(hw_isr handler);
// At exit: every IRQ back to its real-mode handler. True when IRQ 0 (the timer) had a routine.
bool interrupt_unhook_all(void);

extern "C" void dos32_irq(uint32_t irq);  // kernel.S's IRQ entries: the routine, or the reflection
