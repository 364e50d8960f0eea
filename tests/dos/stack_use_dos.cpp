// The demonstration program with its stacks measured: before it starts, the retrace timer's
// private stack for the user routine (256 bytes) and the interrupt entry's own stack are filled
// with a pattern; after its report, the program prints how many bytes at the top of each were
// overwritten, the deepest either stack was used while it ran.
#include <stdio.h>

#include "demo/demo.h"
#include "platform/dos/interrupt_entry.h"
#include "platform/hw.h"
#include "vsync/vsync.h"

namespace {

uint8_t pattern_byte(uint16_t i) { return static_cast<uint8_t>(0xA5 ^ (i * 7)); }

void paint(uint8_t* stack, uint16_t size) {
  for (uint16_t i = 0; i < size; ++i) stack[i] = pattern_byte(i);
}

// A stack grows down from its top: the bytes used are those from the lowest one changed upward.
uint16_t bytes_used(const uint8_t* stack, uint16_t size) {
  uint16_t i = 0;
  while (i < size && stack[i] == pattern_byte(i)) ++i;
  return static_cast<uint16_t>(size - i);
}

}  // namespace

int main(int, char**) {
  paint(handler_stack.bytes, sizeof handler_stack.bytes);
  paint(dos_isr_stack_bottom, kDosIsrStackSize);
  int status = demo_main();
  char text[128];
  int n = snprintf(text, sizeof text, "\nuser routine stack: %u of %u bytes\ninterrupt stack: %u of %u bytes\n",
                   bytes_used(handler_stack.bytes, sizeof handler_stack.bytes),
                   static_cast<unsigned>(sizeof handler_stack.bytes), bytes_used(dos_isr_stack_bottom, kDosIsrStackSize),
                   kDosIsrStackSize);
  hw_write_stdout(text, static_cast<uint16_t>(n));
  return status;
}
