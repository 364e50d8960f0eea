// Start of the 32-bit DOS program in ring 3: constructors, the command line as argc and argv,
// main, and the C library's exit (which ends in dos_terminate, dos_services.cpp).
#include <stdint.h>
#include <stdlib.h>

#include "platform/dos32/dos32.h"
#include "platform/dos32/interrupts.h"
#include "platform/dos32/real_mode.h"
#include "platform/hw.h"
#include "platform/pit_load.h"
#include "platform/ports.h"

int main(int argc, char** argv);

extern "C" {
typedef void (*Constructor)(void);
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
volatile uint8_t dos_break_requested;
}

namespace {

// The command tail in the program segment prefix: a length byte at 80h, then the text.
char command_line[128];
char* arguments[64];

int split_command_line(void) {
  const volatile uint8_t* tail = dos32_real_pointer(dos32_shared->psp, 0x80);
  uint8_t n = tail[0] < 127 ? tail[0] : 127;
  for (uint8_t i = 0; i < n; ++i) command_line[i] = static_cast<char>(tail[1 + i]);
  command_line[n] = 0;
  int argc = 0;
  static char program_name[] = "";
  arguments[argc++] = program_name;
  char* p = command_line;
  while (*p != 0 && argc < static_cast<int>(sizeof arguments / sizeof arguments[0]) - 1) {
    while (*p == ' ' || *p == '\t' || *p == '\r') *p++ = 0;
    if (*p == 0) break;
    arguments[argc++] = p;
    while (*p != 0 && *p != ' ' && *p != '\t' && *p != '\r') ++p;
  }
  arguments[argc] = nullptr;
  return argc;
}

}  // namespace

bool dos32_take_break(void) {
  if (dos32_shared->break_requested) {
    dos32_shared->break_requested = 0;
    dos_break_requested = 1;
  }
  return dos_break_requested != 0;
}

// Interrupts given back first: a routine still hooked would run on memory about to be freed.
// Mode switches nested deeper than the extender has stacks for (kernel.S, dos32_switch).
extern "C" [[noreturn]] void dos32_too_deep(void) {
  static const char message[] = "Interrupts nested too deeply in real and protected mode.\r\n";
  hw_disable_interrupts();
  if (interrupt_unhook_all()) pit_load_channel0(0);
  hw_out8(kPicCommand, kPicEndOfInterrupt);
  dos32_leave(0xFF, message, sizeof message - 1, true);
}

// Entered in ring 3 from kernel.S once the descriptor tables are set up.
extern "C" [[noreturn]] void dos32_start(void) {
  for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
  int argc = split_command_line();
  hw_enable_interrupts();
  exit(main(argc, arguments));  // the C library's: atexit routines, streams written out, dos_terminate
}
