/* A C program as a user writes one, for the runner's tests: with an argument it shows the first
   character of it in mode 0 until a key is pressed; then it writes each argument on a line of its
   own, and returns their count. */
#include <stdio.h>

#include "mx.h"

int main(int argc, char** argv) {
  char line[300];
  int i;
  if (argc > 1) {
    mx_set_mode(0, 320);
    mx_text_init();
    mx_put_char((uint8_t)argv[1][0], 8, 8, 0, 15);
    while (!hw_key_waiting()) {
    }
    mx_set_text_mode();
  }
  for (i = 0; i < argc; ++i) {
    int n = snprintf(line, sizeof line, "%d %s\n", i, argv[i]);
    hw_write_stdout(line, (uint16_t)n);
  }
  return argc;
}
