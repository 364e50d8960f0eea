// Far addresses and the interrupt vector table through DOS: the one place that turns a routine
// of the program into a segment and offset, and reads or writes a vector.
#include <stdint.h>

#include "platform/dos/dos.h"

uint16_t dos_program_segment(void) {
  uint16_t cs;
  asm("movw %%cs, %0" : "=r"(cs));
  return cs;
}

FarAddress dos_far_address(void (*routine)(void)) {
  return FarAddress{static_cast<uint16_t>(reinterpret_cast<uintptr_t>(routine)), dos_program_segment()};
}

FarAddress dos_get_far_vector(uint8_t n) {
  uint32_t ax = 0x3500u | n, bx, seg;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %%ax\n\t"
      "popw %%es"
      : "+a"(ax), "=b"(bx)
      :
      : "memory", "cc");
  seg = ax;
  return FarAddress{static_cast<uint16_t>(bx), static_cast<uint16_t>(seg)};
}

void dos_set_far_vector(uint8_t n, FarAddress a) {
  uint32_t ax = 0x2500u | n, dx = a.offset, seg = a.segment;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w2, %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(ax)
      : "d"(dx), "r"(seg)
      : "memory", "cc");
}
