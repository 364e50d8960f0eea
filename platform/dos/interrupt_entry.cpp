#include "platform/dos/interrupt_entry.h"

#include "platform/ports.h"

namespace {

// A far jump instruction (JMP ptr16:16), placed in the program's data: the .COM's one segment is
// both code and data, so its address is also a routine that continues at the far address.
struct __attribute__((packed)) FarJump {
  uint8_t opcode;  // EAh
  FarAddress target;
};
constexpr uint8_t kJmpFar = 0xEA;

// Vectors read back during the run: the previous handlers of the hooked vectors, once per
// installation. The same far address reuses its entry, so repeated installations need no more room.
FarJump far_jumps[4];
uint8_t next_far_jump;

// The vector each interrupt entry is hooked on (-1: the entry is free), and what it held before.
struct Hook {
  int16_t vector;
  FarAddress before;
};
Hook hooks[kDosIsrEntries] = {{-1, {0, 0}}, {-1, {0, 0}}};

FarAddress entry_address(int e) { return dos_far_address(e == 0 ? dos_isr_entry0 : dos_isr_entry1); }

bool same(FarAddress a, FarAddress b) { return a.offset == b.offset && a.segment == b.segment; }

int entry_hooked_on(uint8_t n) {
  for (int e = 0; e < kDosIsrEntries; ++e)
    if (hooks[e].vector == n) return e;
  return -1;
}

FarJump* as_far_jump(hw_isr h) {
  uintptr_t p = reinterpret_cast<uintptr_t>(h);
  uintptr_t first = reinterpret_cast<uintptr_t>(&far_jumps[0]);
  uintptr_t end = reinterpret_cast<uintptr_t>(&far_jumps[sizeof far_jumps / sizeof far_jumps[0]]);
  if (p < first || p >= end || (p - first) % sizeof(FarJump) != 0) return nullptr;
  return reinterpret_cast<FarJump*>(p);
}

// The far address an hw_isr stands for: a kept far jump's target, or the entry of a hooked
// routine; any other routine of the program is taken as an interrupt routine in its own right.
FarAddress far_address_of(hw_isr h) {
  if (FarJump* j = as_far_jump(h)) return j->target;
  for (int e = 0; e < kDosIsrEntries; ++e)
    if (hooks[e].vector >= 0 && h == dos_isr_routine[e]) return entry_address(e);
  return dos_far_address(h);
}

}  // namespace

hw_isr interrupt_get_vector(uint8_t n) {
  FarAddress a = dos_get_far_vector(n);
  for (int e = 0; e < kDosIsrEntries; ++e)
    if (same(a, entry_address(e)) && dos_isr_routine[e] != nullptr) return dos_isr_routine[e];
  FarJump* j = nullptr;
  for (FarJump& k : far_jumps) {
    if (k.opcode == kJmpFar && same(k.target, a)) j = &k;
  }
  if (j == nullptr) {
    j = &far_jumps[next_far_jump];
    next_far_jump = static_cast<uint8_t>((next_far_jump + 1) % (sizeof far_jumps / sizeof far_jumps[0]));
    j->opcode = kJmpFar;
    j->target = a;
  }
  return reinterpret_cast<hw_isr>(reinterpret_cast<uintptr_t>(j));
}

void interrupt_set_vector(uint8_t n, hw_isr handler) {
  if (handler == nullptr) return;  // a null vector would crash the machine at the next interrupt
  int e = entry_hooked_on(n);
  if (FarJump* j = as_far_jump(handler)) {
    dos_set_far_vector(n, j->target);
    if (e >= 0) hooks[e].vector = -1;
    return;
  }
  // A C++ routine of the program: an entry calls it, the one already on this vector or a free one.
  if (e < 0) {
    for (int k = 0; k < kDosIsrEntries && e < 0; ++k)
      if (hooks[k].vector < 0) e = k;
    if (e < 0) return;
    hooks[e].before = dos_get_far_vector(n);
    hooks[e].vector = n;
  }
  dos_isr_routine[e] = handler;
  dos_set_far_vector(n, entry_address(e));
}

void interrupt_request_chain(hw_isr handler) {
  uint8_t e = dos_isr_current;
  dos_chain_target[e] = far_address_of(handler);
  dos_chain_requested[e] = 1;
}

bool interrupt_unhook_all(void) {
  bool timer = false;
  for (int e = 0; e < kDosIsrEntries; ++e) {
    if (hooks[e].vector < 0) continue;
    uint8_t v = static_cast<uint8_t>(hooks[e].vector);
    if (same(dos_get_far_vector(v), entry_address(e))) {
      dos_set_far_vector(v, hooks[e].before);
      if (v == kTimerVector) timer = true;
    }
    hooks[e].vector = -1;
  }
  return timer;
}
