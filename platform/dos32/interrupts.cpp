// The descriptor table, the task state segments and the IRQ routines of the 32-bit DOS form
// (interrupts.h).
#include "platform/dos32/interrupts.h"

#include "platform/dos32/real_mode.h"

extern "C" {
extern const uint32_t dos32_exception_entries[32];
extern const uint32_t dos32_irq_entries[16];
void dos32_task_fault8(void);
void dos32_unexpected_interrupt(void);
void dos32_page_fault_entry(void);
void dos32_kernel_call(void);
extern uint8_t dos32_kernel_stack_top[];
}

namespace {

constexpr uint8_t kMasterBase = 0x50;  // IRQ 0-7 in protected mode (stub.S, PIC_MASTER_BASE)
constexpr uint8_t kSlaveBase = 0x70;   // IRQ 8-15, where the BIOS has them

// ---- Task state segments -----------------------------------------------------------------------

struct __attribute__((packed)) TaskState {
  uint32_t link, esp0, ss0, esp1, ss1, esp2, ss2, cr3, eip, eflags, eax, ecx, edx, ebx, esp, ebp, esi, edi;
  uint32_t es, cs, ss, ds, fs, gs, ldt;
  uint16_t trap, io_map;
};
static_assert(sizeof(TaskState) == 104, "task state segment");

// The program's own task: its ring 0 stack, on which every interrupt and exception from ring 3
// comes (and where the processor keeps the task's state when a double fault switches to the
// double fault's task, which has a stack of its own).
TaskState program_task;
TaskState fault_task;
alignas(16) uint8_t fault_stack[8192];

void set_descriptor(uint32_t selector, uint32_t base, uint32_t limit, uint8_t access) {
  uint8_t* d = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(dos32_shared->gdt + selector));
  d[0] = static_cast<uint8_t>(limit);
  d[1] = static_cast<uint8_t>(limit >> 8);
  d[2] = static_cast<uint8_t>(base);
  d[3] = static_cast<uint8_t>(base >> 8);
  d[4] = static_cast<uint8_t>(base >> 16);
  d[5] = access;
  d[6] = static_cast<uint8_t>((limit >> 16) & 0x0F);
  d[7] = static_cast<uint8_t>(base >> 24);
}

void set_gate(uint8_t vector, uint32_t offset, uint16_t selector, uint8_t type) {
  uint8_t* g = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(dos32_shared->idt + vector * 8u));
  g[0] = static_cast<uint8_t>(offset);
  g[1] = static_cast<uint8_t>(offset >> 8);
  g[2] = static_cast<uint8_t>(selector);
  g[3] = static_cast<uint8_t>(selector >> 8);
  g[4] = 0;
  g[5] = type;
  g[6] = static_cast<uint8_t>(offset >> 16);
  g[7] = static_cast<uint8_t>(offset >> 24);
}

constexpr uint8_t kInterruptGate = 0x8E;  // present, ring 0, 32-bit interrupt gate
constexpr uint8_t kRing3Gate = 0xEE;      // the same, open to INT from ring 3
constexpr uint8_t kTaskGate = 0x85;
constexpr uint8_t kTaskFree = 0x89;       // 32-bit task state segment, not busy

uint32_t address(void (*f)(void)) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f)); }

// ---- IRQ routines ---------------------------------------------------------------------------

// The routine each IRQ runs in protected mode (null: reflected), and the real-mode vector it is
// reflected to then, or chained to.
hw_isr volatile routines[16];
uint8_t reflect_vector[16];
uint8_t current_irq = 0xFF;
hw_isr chain_target[16];
volatile uint8_t chain_requested[16];

// One byte per real-mode vector: its address is the hw_isr that stands for the vector.
uint8_t vector_tokens[256];

int token_vector(hw_isr h) {
  uintptr_t p = reinterpret_cast<uintptr_t>(h), first = reinterpret_cast<uintptr_t>(&vector_tokens[0]);
  return p >= first && p < first + sizeof vector_tokens ? static_cast<int>(p - first) : -1;
}

hw_isr token(uint8_t vector) { return reinterpret_cast<hw_isr>(reinterpret_cast<uintptr_t>(&vector_tokens[vector])); }

int irq_of_vector(uint8_t n) {
  if (n >= 0x08 && n <= 0x0F) return n - 0x08;
  if (n >= 0x70 && n <= 0x77) return n - 0x70 + 8;
  return -1;
}

void reflect(uint8_t vector) {
  dos32_shared->vector = vector;
  dos32_switch(OP_REFLECT);
}

}  // namespace

extern "C" void interrupt_tables_set_up(void) {
  for (int irq = 0; irq < 16; ++irq) reflect_vector[irq] = static_cast<uint8_t>(irq < 8 ? 0x08 + irq : 0x70 + irq - 8);

  // Every gate present, of ring 0 but the kernel's call: an INT in the program that nobody
  // serves is a general protection fault that names the vector.
  for (int v = 0; v < 256; ++v) set_gate(static_cast<uint8_t>(v), address(dos32_unexpected_interrupt), SEL_CODE32, kInterruptGate);
  for (int v = 0; v < 32; ++v) set_gate(static_cast<uint8_t>(v), dos32_exception_entries[v], SEL_CODE32, kInterruptGate);
  set_gate(14, address(dos32_page_fault_entry), SEL_CODE32, kInterruptGate);
  for (int irq = 0; irq < 8; ++irq) {
    set_gate(static_cast<uint8_t>(kMasterBase + irq), dos32_irq_entries[irq], SEL_CODE32, kInterruptGate);
    set_gate(static_cast<uint8_t>(kSlaveBase + irq), dos32_irq_entries[8 + irq], SEL_CODE32, kInterruptGate);
  }
  set_gate(KERNEL_CALL, address(dos32_kernel_call), SEL_CODE32, kRing3Gate);

  uint32_t cr3;
  asm volatile("movl %%cr3, %0" : "=r"(cr3));
  program_task.esp0 = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dos32_kernel_stack_top));
  program_task.ss0 = SEL_DATA32;
  program_task.io_map = sizeof(TaskState);  // no bitmap: IOPL 3 opens every port to the program
  set_descriptor(SEL_TSS_MAIN, address(reinterpret_cast<void (*)(void)>(&program_task)), sizeof(TaskState) - 1, kTaskFree);
  TaskState& t = fault_task;
  t.cr3 = cr3;
  t.eip = address(dos32_task_fault8);
  t.eflags = 2;
  t.esp = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fault_stack + sizeof fault_stack));
  t.cs = SEL_CODE32;
  t.ss = SEL_DATA32;
  t.ds = t.es = t.fs = t.gs = SEL_UDATA32;
  t.io_map = sizeof(TaskState);
  set_descriptor(SEL_TSS_FAULT, address(reinterpret_cast<void (*)(void)>(&t)), sizeof(TaskState) - 1, kTaskFree);
  set_gate(8, 0, SEL_TSS_FAULT, kTaskGate);
  asm volatile("ltr %w0" : : "r"(static_cast<uint16_t>(SEL_TSS_MAIN)));
}

// The state the program's task had when a task-gate fault came (faults.cpp).
void interrupted_task_state(uint32_t& eip, uint32_t& esp, uint32_t& eflags) {
  eip = program_task.eip;
  esp = program_task.esp;
  eflags = program_task.eflags;
}

// ---- Vectors ----------------------------------------------------------------------------------

hw_isr interrupt_get_vector(uint8_t n) {
  int irq = irq_of_vector(n);
  if (irq < 0) return token(n);
  if (routines[irq] != nullptr) return routines[irq];
  return token(reflect_vector[irq]);
}

void interrupt_set_vector(uint8_t n, hw_isr handler) {
  int irq = irq_of_vector(n);
  if (irq < 0 || handler == nullptr) return;
  int v = token_vector(handler);
  uint32_t flags;
  asm volatile("pushfl\n\tpopl %0\n\tcli" : "=r"(flags) : : "memory");
  if (v >= 0) {
    routines[irq] = nullptr;
    reflect_vector[irq] = static_cast<uint8_t>(v);
  } else {
    routines[irq] = handler;
  }
  if (irq < 8) dos32_shared->hooked[irq] = routines[irq] != nullptr;
  asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc");
}

void interrupt_request_chain(hw_isr handler) {
  if (current_irq >= 16) return;
  chain_target[current_irq] = handler;
  chain_requested[current_irq] = 1;
}

bool interrupt_unhook_all(void) {
  bool timer = routines[0] != nullptr;
  for (int irq = 0; irq < 16; ++irq) {
    routines[irq] = nullptr;
    if (irq < 8) dos32_shared->hooked[irq] = 0;
  }
  return timer;
}

// An IRQ, from its gate or from real mode: the routine, then what it chained to; with no routine,
// the real-mode handler.
void dos32_report_pending_fault(void);  // faults.cpp

extern "C" void dos32_irq(uint32_t irq) {
  dos32_report_pending_fault();
  hw_isr routine = routines[irq];
  if (routine == nullptr) {
    reflect(reflect_vector[irq]);
    return;
  }
  const uint8_t outer = current_irq;
  current_irq = static_cast<uint8_t>(irq);
  chain_requested[irq] = 0;
  routine();
  while (chain_requested[irq]) {
    chain_requested[irq] = 0;
    hw_isr next = chain_target[irq];
    int v = token_vector(next);
    if (v >= 0) {
      reflect(static_cast<uint8_t>(v));
    } else if (next != nullptr) {
      next();
    }
  }
  current_irq = outer;
}
