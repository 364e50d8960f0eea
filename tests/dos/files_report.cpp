// The C library's files as a program uses them, one line per call, on whichever PC it runs: the
// same source is FILES.COM and, through the runner, files-runner, and the two must print the
// same text. Counts are printed as unsigned, positions as long: their widths differ between the
// PCs, their values must not.
#include "tests/dos/files_report.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace {

// Prints only whether the path and mode are accepted and closes the file at once, but a mode with
// w still creates or empties an ordinary file.
void opens(const char* path, const char* mode) {
  FILE* f = fopen(path, mode);
  printf("open %s \"%s\": %s\n", path, mode, f ? "yes" : "no");
  if (f) fclose(f);
}

// The file's bytes as text, a line end shown as \n.
void show(const char* path) {
  // At most 63 bytes are read, and they are printed by count, so no terminator is needed. A
  // shorter file makes the read run into its end, which sets feof.
  char text[64];
  FILE* f = fopen(path, "rb");
  if (!f) {
    printf("%s: cannot open\n", path);
    return;
  }
  unsigned n = static_cast<unsigned>(fread(text, 1, sizeof text - 1, f));
  printf("%s: %u bytes, end %d: \"", path, n, feof(f));
  for (unsigned i = 0; i < n; ++i) {
    if (text[i] == '\n') {
      printf("\\n");
    } else {
      putchar(text[i]);
    }
  }
  puts("\"");
  fclose(f);
}

}  // namespace

int files_report(void) {
  uint8_t buffer[128];
  FILE* f = fopen("DATA.BIN", "rb");
  printf("open DATA.BIN: %s\n", f ? "yes" : "no");
  if (!f) return 1;
  unsigned n = static_cast<unsigned>(fread(buffer, 1, 100, f));
  unsigned sum = 0;
  for (unsigned i = 0; i < n; ++i) sum += buffer[i] * (i + 1);
  printf("read 100: %u, sum %u, at %ld\n", n, sum, ftell(f));
  int r = fseek(f, -50, SEEK_END);
  printf("seek 50 before the end: %d, at %ld\n", r, ftell(f));
  n = static_cast<unsigned>(fread(buffer, 1, 100, f));
  printf("read 100: %u (byte 0 is %u), end %d, error %d\n", n, buffer[0], feof(f), ferror(f));
  r = fseek(f, -400, SEEK_CUR);
  printf("seek before the start: %d, at %ld\n", r, ftell(f));
  r = fseek(f, -301, SEEK_END);
  printf("seek before the start from the end: %d, at %ld\n", r, ftell(f));
  r = fseek(f, 299, SEEK_SET);
  n = static_cast<unsigned>(fread(buffer, 2, 10, f));
  printf("seek to 299: %d; read 10 of 2 bytes: %u, at %ld, end %d\n", r, n, ftell(f), feof(f));
  r = fseek(f, 10, SEEK_SET);
  printf("seek to 10: %d, end %d\n", r, feof(f));
  n = static_cast<unsigned>(fwrite("x", 1, 1, f));
  printf("write to a file open for reading: %u, error %d\n", n, ferror(f));
  printf("close: %d\n", fclose(f));

  opens("MISSING.DAT", "r");
  opens("DATA.BIN", "rw");
  opens("DATA.BIN", "");
  opens("DATA.BIN", "r+b");
  opens("data.bin", "rt");
  opens("SUB\\INNER.TXT", "r");
  opens("sub/inner.txt", "r");
  opens("C:\\SUB\\..\\DATA.BIN", "r");
  opens("NUL", "w");
  opens("CON", "r");
  opens("LONGNAME1.TXT", "r");

  f = fopen("NEW.TXT", "w");
  n = static_cast<unsigned>(fwrite("hello\nmore", 5, 2, f));
  printf("write 2 of 5 bytes: %u, at %ld\n", n, ftell(f));
  fclose(f);
  f = fopen("NEW.TXT", "a");
  r = fseek(f, 0, SEEK_SET);
  n = static_cast<unsigned>(fwrite("!", 1, 1, f));
  printf("append after a seek to 0 (%d): %u, at %ld\n", r, n, ftell(f));
  n = static_cast<unsigned>(fread(buffer, 1, 1, f));
  printf("read from a file open for appending: %u, error %d\n", n, ferror(f));
  fclose(f);
  f = fopen("NEW.TXT", "r+");
  n = static_cast<unsigned>(fwrite("J", 1, 1, f));
  printf("write over the first byte: %u, at %ld\n", n, ftell(f));
  fclose(f);
  show("new.txt");
  f = fopen("NEW.TXT", "w+");
  r = fseek(f, 0, SEEK_END);
  printf("open again for writing: emptied, the end at %ld (%d)\n", ftell(f), r);
  fclose(f);
  printf("remove NEW.TXT: %d\n", remove("NEW.TXT"));
  opens("NEW.TXT", "r");
  printf("remove NEW.TXT again: %d\n", remove("NEW.TXT"));
  show("SUB\\INNER.TXT");

  // Names as DOS cuts them, each part to 8 characters and its extension to 3, spaces at the
  // end dropped: a file made under a longer name has the cut one, and any name DOS cuts to it
  // finds it.
  f = fopen("LONGNAME1.TXTX", "wb");
  printf("make LONGNAME1.TXTX: %s\n", f ? "yes" : "no");
  if (f) {
    fwrite("long", 1, 4, f);
    fclose(f);
  }
  show("LONGNAME.TXT");
  opens("longname99.txt", "r");
  opens("LONGNAME.T", "r");
  opens("LONGFOLDER\\DEEP.TXTS", "r");
  opens("DATA    .BIN  ", "r");
  opens("SUB.\\INNER.TXT", "r");
  printf("remove LONGNAME1.TXTX: %d\n", remove("LONGNAME1.TXTX"));
  opens("LONGNAME.TXT", "r");
  // Names DOS does not take, and devices, which the C library does not open.
  const char* const refused[] = {" DATA.BIN", "DATA.BIN.", "A.B.C",    ".BIN",     "DA*A.BIN",
                                 "DA?A.BIN",  "DA[T]A.BIN", "DA;TA.BIN", "DA,TA.BIN", "DA=TA.BIN", "DA|TA.BIN",
                                 "D:\\DATA.BIN", "NUL.TXT", "CLOCK$",   "COM1",     "AUX.DAT"};
  for (const char* name : refused) opens(name, "r");

  // As many files open at once as DOS and its C library let a program have; one closed makes
  // room for another.
  FILE* open_files[20];
  int held = 0;
  while (held < 20 && (open_files[held] = fopen("DATA.BIN", "rb")) != 0) ++held;
  printf("files open at once: %d\n", held);
  if (held > 0) {
    fclose(open_files[--held]);
    open_files[held] = fopen("DATA.BIN", "rb");
    printf("one closed, another opened: %s\n", open_files[held] ? "yes" : "no");
    if (open_files[held]) ++held;
  }
  while (held > 0) fclose(open_files[--held]);

  static char line[301];
  memset(line, '=', 300);
  line[300] = 0;
  int printed = printf("%s\n", line);
  printf("printf of 301 characters: %d\n", printed);
  printf("puts: %d\n", puts("puts"));
  putchar('c');
  putchar('\n');
  n = static_cast<unsigned>(fwrite("fwrite to stdout\n", 1, 17, stdout));
  printf("fwrite to stdout: %u\n", n);
  return 0;
}
