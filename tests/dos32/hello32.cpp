// The smallest check of the 32-bit form: a line on standard output from protected mode, with
// the memory the extender gave the program.
#include <stdio.h>

#include "platform/dos32/real_mode.h"

int main(int, char**) {
  printf("hello from protected mode: %lu KB of extended memory (%s)\n",
         static_cast<unsigned long>(dos32_shared->ext_bytes / 1024), dos32_shared->memory_kind == 1 ? "XMS" : "INT 15h");
  return 0;
}
