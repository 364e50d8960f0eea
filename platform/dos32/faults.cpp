// Processor exceptions in the 32-bit program: one line naming the exception and where it
// happened, then the same exit as any other (every interrupt and the timer given back, the
// text mode, exit code 255). The exception entries are in kernel.S: an interrupt gate with the
// state on the stack, or for the double fault, the stack fault and the page fault a task gate
// (their handler has a stack of its own, since an overflow may have used up the program's).
#include <stdint.h>
#include <stdio.h>

#include "platform/dos32/interrupts.h"
#include "platform/dos32/real_mode.h"
#include "platform/hw.h"
#include "platform/pit_load.h"
#include "platform/ports.h"

void interrupted_task_state(uint32_t& eip, uint32_t& esp, uint32_t& eflags);

extern "C" {
extern uint8_t __stack_guard[];
}

namespace {

// The registers exception_common pushed, below what the processor pushed.
struct ExceptionFrame {
  uint32_t edi, esi, ebp, esp_at_push, ebx, edx, ecx, eax;
  uint32_t vector, error;
  uint32_t eip, cs, eflags;
};

const char* exception_name(uint32_t vector) {
  static const char* const names[] = {"Division by zero",
                                      "Debug exception",
                                      "Non-maskable interrupt",
                                      "Breakpoint",
                                      "Overflow",
                                      "Bound range exceeded",
                                      "Invalid opcode",
                                      "Coprocessor not available",
                                      "Double fault",
                                      "Coprocessor segment overrun",
                                      "Invalid task state segment",
                                      "Segment not present",
                                      "Stack fault",
                                      "General protection fault",
                                      "Page fault",
                                      "Exception 15",
                                      "Floating-point error",
                                      "Alignment check",
                                      "Machine check",
                                      "SIMD floating-point exception"};
  return vector < sizeof names / sizeof names[0] ? names[vector] : "Exception";
}

bool in_guard_page(uint32_t address) {
  uint32_t guard = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__stack_guard));
  return address >= guard && address - guard < 0x1000;
}

[[noreturn]] void report(uint32_t vector, uint32_t error, uint32_t eip, uint32_t esp) {
  hw_disable_interrupts();
  uint32_t cr2;
  asm volatile("movl %%cr2, %0" : "=r"(cr2));
  // A fault inside an interrupt routine leaves its IRQ in service: the controller is set up
  // afresh at exit, but the end-of-interrupt keeps the timer running until then.
  hw_out8(kPicCommand, kPicEndOfInterrupt);
  if (interrupt_unhook_all()) pit_load_channel0(0);

  char line[160];
  int n;
  if ((vector == 14 && in_guard_page(cr2)) || vector == 12 || (vector == 8 && in_guard_page(esp))) {
    n = snprintf(line, sizeof line, "Stack fault: the stack overflowed at EIP %08lX (ESP %08lX).\r\n",
                 static_cast<unsigned long>(eip), static_cast<unsigned long>(esp));
  } else if (vector == 14) {
    n = snprintf(line, sizeof line, "Page fault: a %s address %08lX%s at EIP %08lX.\r\n",
                 (error & 2) ? "write to" : "read of", static_cast<unsigned long>(cr2),
                 cr2 < 0x1000 ? " (a null pointer)" : "", static_cast<unsigned long>(eip));
  } else if (vector == 0xFFFFFFFF) {
    // An INT n instruction (CD n) just before the return address.
    const uint8_t* at = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(eip));
    if (eip >= IMAGE_BASE + 2 && at[-2] == 0xCD) {
      n = snprintf(line, sizeof line, "Unexpected software interrupt %02Xh in protected mode at EIP %08lX.\r\n", at[-1],
                   static_cast<unsigned long>(eip - 2));
    } else {
      n = snprintf(line, sizeof line, "Unexpected interrupt in protected mode at EIP %08lX.\r\n", static_cast<unsigned long>(eip));
    }
  } else if (vector == 8 || (vector >= 10 && vector <= 13) || vector == 17) {
    n = snprintf(line, sizeof line, "%s at EIP %08lX (error code %04lX).\r\n", exception_name(vector),
                 static_cast<unsigned long>(eip), static_cast<unsigned long>(error));
  } else {
    n = snprintf(line, sizeof line, "%s at EIP %08lX.\r\n", exception_name(vector), static_cast<unsigned long>(eip));
  }
  dos32_leave(0xFF, line, n > 0 ? static_cast<uint32_t>(n) : 0, true);
}

}  // namespace

extern "C" [[noreturn]] void dos32_exception(ExceptionFrame* f) {
  report(f->vector, f->error, f->eip, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&f->eflags + 1)));
}

extern "C" [[noreturn]] void dos32_task_fault(uint32_t vector, uint32_t error) {
  uint32_t eip, esp, eflags;
  interrupted_task_state(eip, esp, eflags);
  report(vector, error, eip, esp);
}
