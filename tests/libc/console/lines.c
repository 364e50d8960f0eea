/* LINES.COM: standard input read a line at a time with fgets until it ends, each line printed
   back with its number, then how it ended. tests/libc/run_everywhere.sh types at it in DOSBox:
   the console's line input (the keys echoed, Backspace, Enter, Ctrl-Z, Ctrl-C). */
#include <stdio.h>
#include <string.h>

int main(void) {
  char line[80];
  int n = 0;
  fputs("type lines, Ctrl-Z to end: ", stdout);
  while (fgets(line, sizeof line, stdin) != NULL) {
    size_t length = strlen(line);
    int whole = length > 0 && line[length - 1] == '\n';
    if (whole) line[length - 1] = 0;
    printf("line %d: [%s]%s\n", ++n, line, whole ? "" : " (no line end)");
  }
  printf("end: %d lines, end of input %d, error %d\n", n, feof(stdin) != 0, ferror(stdin) != 0);
  return 0;
}
