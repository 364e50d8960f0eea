// The end of a program: exit (the form's start-up returns from main through it), atexit, abort
// and the failure of an assert.
#include <assert.h>
#include <stdlib.h>
#include <string.h>

#include "platform/libc/dos_services.h"
#include "platform/libc/exit_hooks.h"

namespace libc_exit {
void (*run_atexit_routines)(void);
}

void (*libc_flush_output)(void);

namespace {

constexpr int kRoutines = 32;  // the least the standard allows
void (*routines[kRoutines])(void);
int routine_count;

void run_routines(void) {
  while (routine_count > 0) routines[--routine_count]();  // the last registered first
}

void say(const char* text) { dos_write(2, text, strlen(text)); }

}  // namespace

_LIBC_BEGIN

void exit(int code) {
  if (libc_exit::run_atexit_routines) libc_exit::run_atexit_routines();
  if (libc_flush_output) libc_flush_output();
  dos_terminate(code);  // DOS keeps the low 8 bits
}

int atexit(void (*routine)(void)) {
  if (routine_count == kRoutines) return -1;
  routines[routine_count++] = routine;
  libc_exit::run_atexit_routines = run_routines;
  return 0;
}

// At once: no atexit routine runs and nothing waiting in a buffer is written.
void abort(void) {
  say("Aborted\n");
  dos_terminate(3);
}

// The line number by hand: snprintf would bring the whole formatter into every program that
// asserts.
void _libc_assert_failed(const char* condition, const char* file, unsigned line, const char* function) {
  if (libc_flush_output) libc_flush_output();
  char number[16];
  char* p = number + sizeof number;
  *--p = 0;
  *--p = ' ';
  *--p = ':';
  do *--p = static_cast<char>('0' + line % 10);
  while ((line /= 10) != 0);
  *--p = ':';
  say(file);
  say(p);
  say(function);
  say(": Assertion `");
  say(condition);
  say("' failed.\n");
  abort();
}

_LIBC_END
