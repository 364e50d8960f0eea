/*
 * Opens, reads one byte and closes; a failed read also gives -1.
 */
#include "tests/drive/library_file_user.h"

#include <cstdio>

int first_byte_of(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  int c = std::fgetc(f);
  std::fclose(f);
  return c == EOF ? -1 : c;
}
