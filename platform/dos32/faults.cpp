// Processor exceptions in the 32-bit program: one line naming the exception and where it
// happened, then the same exit as any other (every interrupt and the timer given back, the
// text mode, exit code 255). The program runs in ring 3, so an exception comes on the kernel's
// stack even when it was the program's stack that overflowed (kernel.S has the entries).
//
// A page fault is answered rather than reported at once: DOSBox runs a page fault's handler
// inside the faulting access and insists that it return to the faulting instruction with the
// page there (else it stops with an error once the program has ended). So a page nobody uses
// goes where the fault was, the fault is noted, and the timer is made to interrupt the program a
// few instructions on; that interrupt, or an exception or the exit before it, reports the fault.
// A stack that overflowed meanwhile goes on down the 64 KB left unmapped below it, each page of
// it answered the same way.
#include <stdint.h>
#include <stdio.h>

#include "platform/dos32/interrupts.h"
#include "platform/dos32/real_mode.h"
#include "platform/hw.h"
#include "platform/pit_load.h"
#include "platform/ports.h"

void interrupted_task_state(uint32_t& eip, uint32_t& esp, uint32_t& eflags);
void dos32_report_pending_fault(void);

extern "C" {
extern uint8_t __stack_guard[];
}

namespace {

// What an exception entry leaves on the kernel's stack: the registers, the vector and error
// code, what the processor pushed (ESP and SS too when it came from ring 3).
struct ExceptionFrame {
  uint32_t edi, esi, ebp, esp_at_push, ebx, edx, ecx, eax;
  uint32_t vector, error;
  uint32_t eip, cs, eflags, esp, ss;
};

struct PageFaultFrame {
  uint32_t edi, esi, ebp, esp_at_push, ebx, edx, ecx, eax;
  uint32_t error;
  uint32_t eip, cs, eflags, esp, ss;
};

// The stack pointer of the interrupted code: pushed when it ran in ring 3, else just above the frame.
uint32_t interrupted_esp(uint32_t cs, const uint32_t* after_eflags) {
  return (cs & 3) != 0 ? after_eflags[0] : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(after_eflags));
}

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

bool in_guard(uint32_t address) {
  uint32_t guard = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__stack_guard));
  return address >= guard && address - guard < GUARD_PAGES * 0x1000u;
}

// A page fault noted for the next interrupt to report.
struct PendingFault {
  bool noted;
  uint32_t error, eip, esp, cr2;
};
PendingFault pending;
bool timer_hurried;

// The scratch page at `linear`, so that the faulting access can complete: through the scratch
// table where the directory has no table there, else in the table that maps it (table 0, or a
// table of the image's region through its window).
void map_scratch(uint32_t linear) {
  uint32_t* directory = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(dos32_shared->page_directory));
  const uint32_t d = linear >> 22, t = (linear >> 12) & 0x3FF;
  const uint32_t scratch = dos32_shared->scratch_page | 7;
  if (!(directory[d] & 1)) {
    uint32_t* table = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(dos32_shared->scratch_table));
    for (int i = 0; i < 1024; ++i) table[i] = scratch;
    directory[d] = dos32_shared->scratch_table | 7;
  } else if (d == 0) {
    reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(directory[0] & ~0xFFFu))[t] = scratch;
  } else if (d - 1 < TABLE_WINDOW_PAGES) {
    reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(TABLE_WINDOW + (d - 1) * 0x1000u))[t] = scratch;
  }
  uint32_t cr3;
  asm volatile("movl %%cr3, %0\n\tmovl %0, %%cr3" : "=r"(cr3) : : "memory");
}

[[noreturn]] void report(uint32_t vector, uint32_t error, uint32_t eip, uint32_t esp, uint32_t cr2) {
  hw_disable_interrupts();
  // A fault inside an interrupt routine leaves its IRQ in service: the controller is set up
  // afresh at exit, but the end-of-interrupt keeps the timer running until then.
  hw_out8(kPicCommand, kPicEndOfInterrupt);
  if (interrupt_unhook_all() || timer_hurried) pit_load_channel0(0);

  char line[160];
  int n;
  if ((vector == 14 && in_guard(cr2)) || vector == 12) {
    n = snprintf(line, sizeof line, "Stack fault: the stack overflowed at EIP %08lX (ESP %08lX).\r\n",
                 static_cast<unsigned long>(eip), static_cast<unsigned long>(esp));
  } else if (vector == 14) {
    n = snprintf(line, sizeof line, "Page fault: a %s address %08lX%s at EIP %08lX.\r\n",
                 (error & 2) ? "write to" : "read of", static_cast<unsigned long>(cr2),
                 cr2 < 0x1000 ? " (a null pointer)" : "", static_cast<unsigned long>(eip));
  } else if ((vector == 13 && (error & 2) != 0) || vector == 0xFFFFFFFF) {
    // An INT n through a gate that is not the program's: the error code names the vector.
    const uint32_t at = vector == 13 ? eip : eip - 2;
    n = snprintf(line, sizeof line, "Unexpected software interrupt %02lXh in protected mode at EIP %08lX.\r\n",
                 static_cast<unsigned long>(vector == 13 ? error >> 3 : 0), static_cast<unsigned long>(at));
  } else if (vector == 8 || (vector >= 10 && vector <= 13) || vector == 17) {
    n = snprintf(line, sizeof line, "%s at EIP %08lX (error code %04lX).\r\n", exception_name(vector),
                 static_cast<unsigned long>(eip), static_cast<unsigned long>(error));
  } else {
    n = snprintf(line, sizeof line, "%s at EIP %08lX.\r\n", exception_name(vector), static_cast<unsigned long>(eip));
  }
  dos32_leave(0xFF, line, n > 0 ? static_cast<uint32_t>(n) : 0, true);
}

}  // namespace

void dos32_report_pending_fault(void) {
  if (pending.noted) report(14, pending.error, pending.eip, pending.esp, pending.cr2);
}

extern "C" [[noreturn]] void dos32_exception(ExceptionFrame* f) {
  dos32_report_pending_fault();
  uint32_t cr2;
  asm volatile("movl %%cr2, %0" : "=r"(cr2));
  report(f->vector, f->error, f->eip, interrupted_esp(f->cs, &f->esp), cr2);
}

extern "C" void dos32_page_fault(PageFaultFrame* f) {
  uint32_t cr2;
  asm volatile("movl %%cr2, %0" : "=r"(cr2));
  if (!pending.noted) {
    pending = PendingFault{true, f->error, f->eip, interrupted_esp(f->cs, &f->esp), cr2};
    pit_load_channel0(8);
    timer_hurried = true;
  }
  map_scratch(cr2);
}

// The double fault, in its own task: the program's state is in its task state segment.
extern "C" [[noreturn]] void dos32_task_fault(uint32_t vector, uint32_t error) {
  dos32_report_pending_fault();
  uint32_t eip, esp, eflags;
  interrupted_task_state(eip, esp, eflags);
  report(vector, error, eip, esp, 0);
}
