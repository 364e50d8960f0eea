// The real-mode call service: a register block copied to the shared block, the switch down to
// real mode for the interrupt (stub.S, rm_call), the block copied back.
#include "platform/dos32/real_mode.h"

#include <string.h>

bool dos32_real_interrupt(uint8_t vector, RealModeRegs& r) {
  uint32_t flags;
  asm volatile("pushfl\n\tpopl %0\n\tcli" : "=r"(flags) : : "memory");
  r.vector = vector;
  memcpy(&dos32_shared->regs, &r, sizeof r);
  dos32_switch(OP_CALL);
  memcpy(&r, &dos32_shared->regs, sizeof r);
  asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc");
  return (r.flags & kCarryFlag) == 0;
}

[[noreturn]] void dos32_leave(uint8_t code, const char* message, uint32_t length, bool text_mode) {
  asm volatile("cli" : : : "memory");
  uint32_t room = dos32_transfer_size();
  if (length > room) length = room;
  if (message != nullptr && length > 0) memcpy(dos32_transfer_buffer(), message, length);
  dos32_shared->message_length = static_cast<uint16_t>(message != nullptr ? length : 0);
  dos32_shared->exit_code = code;
  if (text_mode) dos32_shared->flags |= SBF_TEXT_MODE;
  dos32_switch(OP_EXIT);
  __builtin_unreachable();
}
