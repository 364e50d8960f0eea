#include "platform/dos/interrupt_entry.h"

namespace {

// A far jump instruction (JMP ptr16:16), placed in the program's data: the .COM's one segment is
// both code and data, so its address is also a routine that continues at the far address.
struct __attribute__((packed)) FarJump {
  uint8_t opcode;  // EAh
  FarAddress target;
};
constexpr uint8_t kJmpFar = 0xEA;

// Vectors read back during the run: the timer's previous handler, once per installation. The
// same far address reuses its entry, so repeated installations need no more room.
FarJump far_jumps[4];
uint8_t next_far_jump;

// The one vector hooked through the entry, and what it held before.
int16_t hooked_vector = -1;
FarAddress vector_before_hook;

FarAddress entry_address(void) {
  return FarAddress{static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&dos_isr_entry)), dos_program_segment()};
}

bool same(FarAddress a, FarAddress b) { return a.offset == b.offset && a.segment == b.segment; }

FarJump* as_far_jump(hw_isr h) {
  uintptr_t p = reinterpret_cast<uintptr_t>(h);
  uintptr_t first = reinterpret_cast<uintptr_t>(&far_jumps[0]);
  uintptr_t end = reinterpret_cast<uintptr_t>(&far_jumps[sizeof far_jumps / sizeof far_jumps[0]]);
  if (p < first || p >= end || (p - first) % sizeof(FarJump) != 0) return nullptr;
  return reinterpret_cast<FarJump*>(p);
}

// The far address an hw_isr stands for: a kept far jump's target, or the entry for the hooked
// routine; any other routine of the program is taken as an interrupt routine in its own right.
FarAddress far_address_of(hw_isr h) {
  if (FarJump* j = as_far_jump(h)) return j->target;
  if (h == dos_isr_routine) return entry_address();
  return FarAddress{static_cast<uint16_t>(reinterpret_cast<uintptr_t>(h)), dos_program_segment()};
}

}  // namespace

hw_isr interrupt_get_vector(uint8_t n) {
  FarAddress a = dos_get_far_vector(n);
  if (same(a, entry_address()) && dos_isr_routine != nullptr) return dos_isr_routine;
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
  if (FarJump* j = as_far_jump(handler)) {
    dos_set_far_vector(n, j->target);
    if (hooked_vector == n) hooked_vector = -1;
    return;
  }
  // A C++ routine of the program: the entry calls it. One is hooked at a time.
  if (hooked_vector != n) {
    vector_before_hook = dos_get_far_vector(n);
    hooked_vector = n;
  }
  dos_isr_routine = handler;
  dos_set_far_vector(n, entry_address());
}

void interrupt_request_chain(hw_isr handler) {
  dos_chain_target = far_address_of(handler);
  dos_chain_requested = 1;
}

int interrupt_unhook_all(void) {
  if (hooked_vector < 0) return -1;
  int n = hooked_vector;
  uint8_t v = static_cast<uint8_t>(n);
  bool still = same(dos_get_far_vector(v), entry_address());
  if (still) dos_set_far_vector(v, vector_before_hook);
  hooked_vector = -1;
  return still ? n : -1;
}
