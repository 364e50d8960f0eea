// Files on the page: what the program writes on drive C: it reads back, nothing outside the
// drive can be written, and a removed file is gone.
#include <stdio.h>

static const char* opened(const char* path, const char* mode) {
  FILE* f = fopen(path, mode);
  if (!f) return "no";
  fclose(f);
  return "yes";
}

int main(void) {
  FILE* f = fopen("C:\\NOTE.TXT", "wb");
  if (!f) {
    printf("cannot write C:\\NOTE.TXT\n");
    return 1;
  }
  fputs("kept", f);
  fclose(f);
  char text[8] = {0};
  f = fopen("note.txt", "rb");
  if (f) {
    fread(text, 1, sizeof text - 1, f);
    fclose(f);
  }
  printf("read back: %s\n", text);
  printf("written outside the drive: %s\n", opened("..\\TMP\\OUT.TXT", "wb"));
  printf("removed: %d, then there: %s\n", remove("C:\\NOTE.TXT"), opened("NOTE.TXT", "rb"));
  return 0;
}
