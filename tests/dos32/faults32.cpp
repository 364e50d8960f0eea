// FAULTS32 KIND: the retrace timer and the key table installed, then one processor exception, as
// a faulty program might make it: the extender must end the program with one line naming the
// exception and where it happened, and give back the timer, the keyboard and every vector.
//   null-read, null-write   a read or a write through a null pointer (page 0 is not mapped)
//   protection              a general protection fault (a selector beyond the descriptor table)
//   stack                   a recursion without end, into the page below the stack
//   opcode                  an invalid opcode (UD2)
//   interrupt               a software interrupt nobody serves in protected mode (INT 21h)
#include <stdint.h>

#include "keyboard/keyboard.h"
#include "vsync/vsync.h"

namespace {

bool same(const char* a, const char* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

// Deep enough to reach the end of any stack; the array keeps each frame large and in use.
uint32_t descend(uint32_t n) {
  volatile uint8_t frame[512];
  frame[n & 511] = static_cast<uint8_t>(n);
  return descend(n + 1) + frame[(n * 7) & 511];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  mx_vsync_install(1);
  mx_key_install();
  const char* kind = argv[1];
  volatile uint32_t* volatile null = nullptr;
  uint32_t v = 0;
  if (same(kind, "null-read")) {
    v = *null;
  } else if (same(kind, "null-write")) {
    *null = 1;
  } else if (same(kind, "protection")) {
    asm volatile("movw $0x1230, %%ax\n\tmovw %%ax, %%fs" : : : "eax");
  } else if (same(kind, "stack")) {
    v = descend(0);
  } else if (same(kind, "opcode")) {
    asm volatile("ud2");
  } else if (same(kind, "interrupt")) {
    asm volatile("int $0x21" : : "a"(0x4C00u));
  }
  mx_key_remove();
  mx_vsync_remove();
  return static_cast<int>(v & 1) + 2;
}
