// Start and end of the DOS program: constructors, the break and divide-error handlers, the command line as argc
// and argv, main, and an exit that gives back every vector the program took.
#include <stdint.h>
#include <stdlib.h>

#include "platform/dos/dos.h"
#include "platform/dos/interrupt_entry.h"
#include "platform/hw.h"
#include "platform/pit_load.h"
#include "platform/ports.h"

int main(int argc, char** argv);

extern "C" {
void dos_break_isr(void);
void dos_critical_error_isr(void);
void dos_divide_error_isr(void);
typedef void (*Constructor)(void);
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
}

namespace {

struct SavedVector {
  uint8_t n;
  FarAddress before;
};
SavedVector break_vectors[] = {{kDivideErrorVector, {0, 0}},
                               {kCtrlBreakVector, {0, 0}},
                               {kCtrlCVector, {0, 0}},
                               {kCriticalErrorVector, {0, 0}}};
bool break_vectors_taken;

// The command tail in the program segment prefix: a length byte at 80h, then the text, then a
// CR, all below 100h. The arguments are split where they lie, each separator made a zero.
char* arguments[64];

int split_command_line(void) {
  char* tail;
  asm("" : "=r"(tail) : "0"(0x80));  // offset 80h of the segment: no object the compiler knows of
  uint8_t n = static_cast<uint8_t>(tail[0]) < 126 ? static_cast<uint8_t>(tail[0]) : 126;
  char* p = tail + 1;
  p[n] = 0;
  int argc = 0;
  static char program_name[] = "";
  arguments[argc++] = program_name;
  while (*p != 0 && argc < static_cast<int>(sizeof arguments / sizeof arguments[0]) - 1) {
    while (*p == ' ' || *p == '\t' || *p == '\r') *p++ = 0;
    if (*p == 0) break;
    arguments[argc++] = p;
    while (*p != 0 && *p != ' ' && *p != '\t' && *p != '\r') ++p;
  }
  arguments[argc] = nullptr;
  return argc;
}

[[noreturn]] void exit_to_dos(uint8_t code) {
  uint32_t ax = 0x4C00u | code;
  asm volatile("int $0x21" : : "a"(ax) : "memory");
  __builtin_unreachable();
}

}  // namespace

FarAddress dos_system_vector(uint8_t n) {
  if (break_vectors_taken) {
    for (const SavedVector& v : break_vectors) {
      if (v.n == n) return v.before;
    }
  }
  return dos_get_far_vector(n);
}

// dos_exit, and the C library's exit at its end.
void (*dos_mouse_exit)(void);

extern "C" [[noreturn]] void dos_terminate(int code) {
  // The mouse driver would call into memory DOS is about to hand to someone else, too.
  if (dos_mouse_exit) dos_mouse_exit();
  // A vector still on an entry would call into memory DOS is about to hand to someone else.
  if (interrupt_unhook_all()) {
    hw_disable_interrupts();
    pit_load_channel0(0);  // the system clock's own rate
    hw_enable_interrupts();
  }
  if (break_vectors_taken) {
    for (const SavedVector& v : break_vectors) dos_set_far_vector(v.n, v.before);
  }
  exit_to_dos(static_cast<uint8_t>(code));
}

// Reached from the divide-error handler: an end-of-interrupt (harmless when none is in service),
// the text mode, so that the message can be read, and the exit that gives every vector back.
extern "C" [[noreturn]] void dos_divide_error(void) {
  hw_out8(kPicCommand, kPicEndOfInterrupt);  // had it come inside an interrupt handler, the timer would stay blocked
  hw_bios_set_mode(0x03);
  static const char message[] = "Divide overflow\n";
  hw_write_stdout(message, sizeof message - 1);
  dos_exit(0xFF);
}

extern "C" [[noreturn]] void dos_start(void) {
  for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();

  FarAddress ours[] = {dos_far_address(dos_divide_error_isr), dos_far_address(dos_break_isr),
                       dos_far_address(dos_break_isr), dos_far_address(dos_critical_error_isr)};
  for (SavedVector& v : break_vectors) v.before = dos_get_far_vector(v.n);
  break_vectors_taken = true;
  for (int i = 0; i < 4; ++i) dos_set_far_vector(break_vectors[i].n, ours[i]);

  int argc = split_command_line();
  exit(main(argc, arguments));  // the C library's: atexit routines, streams written out, dos_terminate
}
