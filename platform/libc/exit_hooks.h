// What exit calls, when the parts of the C library that need it are in the program: the atexit
// routines (set by atexit). Reached through a pointer, so that a program that never calls atexit
// links none of its table.
#pragma once

namespace libc_exit {
extern void (*run_atexit_routines)(void);
}
