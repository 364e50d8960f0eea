// The 32-bit program's way to real mode: the block it shares with the extender's 16-bit part,
// real-mode interrupts called with a register block, the transfer buffer below 1 MB through
// which their data goes, and real-mode addresses as pointers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/dos32/shared_block.h"

// The register block of a real-mode interrupt call: what the registers hold when the interrupt
// is called, and what they held when it returned. Segment registers are real-mode segments.
struct __attribute__((packed)) RealModeRegs {
  uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
  uint16_t flags, es, ds, fs, gs;
  uint16_t vector;  // the interrupt called
  uint16_t cs, sp, ss;
};
static_assert(sizeof(RealModeRegs) == 50, "register block layout");
static_assert(offsetof(RealModeRegs, eax) == RB_EAX && offsetof(RealModeRegs, flags) == RB_FLAGS &&
                  offsetof(RealModeRegs, ds) == RB_DS && offsetof(RealModeRegs, vector) == RB_INT,
              "register block offsets");

constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint16_t kZeroFlag = 0x0040;

struct __attribute__((packed)) SharedBlock {
  uint32_t magic;
  uint16_t segment, psp, depth, op;
  uint8_t vector, flags, exit_code, break_requested;
  uint8_t down[6];
  uint8_t hooked[8];
  uint16_t transfer_segment;
  uint32_t transfer_size, ext_base, ext_bytes, page_directory, gdt, idt;
  uint8_t memory_kind, unused;
  uint16_t message_length;
  uint32_t pm_esp[MAX_DEPTH];
  uint32_t rm_sssp[MAX_DEPTH];
  RealModeRegs regs;
  uint8_t callback_irq, dos_major;
  uint16_t environment, stub_bytes;
  uint32_t scratch_table, scratch_page, region_tables;
};
static_assert(offsetof(SharedBlock, hooked) == SB_HOOKED && offsetof(SharedBlock, transfer_segment) == SB_TRANSFER_SEG &&
                  offsetof(SharedBlock, memory_kind) == SB_MEMORY_KIND && offsetof(SharedBlock, pm_esp) == SB_PM_ESP &&
                  offsetof(SharedBlock, rm_sssp) == SB_RM_SSSP && offsetof(SharedBlock, regs) == SB_REGS &&
                  offsetof(SharedBlock, callback_irq) == SB_CALLBACK_IRQ && offsetof(SharedBlock, environment) == SB_ENV &&
                  sizeof(SharedBlock) == SB_SIZE,
              "shared block layout");

extern "C" {
extern SharedBlock* volatile dos32_shared;
uint32_t dos32_switch(uint32_t op);  // kernel.S: down to real mode for op, and back
}

// Calls real-mode interrupt `vector` with the registers of r (FLAGS as it comes back), with
// interrupts on for the call. True when it came back with the carry flag clear.
bool dos32_real_interrupt(uint8_t vector, RealModeRegs& r);

// The transfer buffer: its real-mode segment (offset 0), its size, and its linear address.
inline uint16_t dos32_transfer_segment(void) { return dos32_shared->transfer_segment; }
inline uint32_t dos32_transfer_size(void) { return dos32_shared->transfer_size; }
inline uint8_t* dos32_transfer_buffer(void) {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(dos32_shared->transfer_segment) << 4);
}

// The first MB is mapped at its own addresses but for page 0 (the interrupt table and the BIOS
// data area), whose null page faults: it is read through its copy at 3FF000h.
constexpr uint32_t kLowPageAlias = LOW_PAGE_ALIAS;
inline volatile uint8_t* dos32_real_pointer(uint16_t segment, uint16_t offset) {
  uint32_t linear = (static_cast<uint32_t>(segment) << 4) + offset;
  if (linear < 0x1000) linear += kLowPageAlias;
  return reinterpret_cast<volatile uint8_t*>(static_cast<uintptr_t>(linear));
}

// Ends the program: everything the extender took given back, the message left in the transfer
// buffer printed (after the text mode, when text_mode), then the exit code.
[[noreturn]] void dos32_leave(uint8_t code, const char* message, uint32_t length, bool text_mode);
