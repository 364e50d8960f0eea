// The C library's formatting, into a buffer and to standard output, for the DOS build.
#include <stdio.h>
#include <string.h>

#include "platform/dos/format.h"

extern "C" int vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
  return format_into(buffer, size, format, args);
}

extern "C" int snprintf(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = format_into(buffer, size, format, args);
  va_end(args);
  return n;
}

namespace {

void to_stdout(void* failed, const char* text, size_t n) {
  if (fwrite(text, 1, n, stdout) != n) *static_cast<bool*>(failed) = true;
}

}  // namespace

extern "C" int vprintf(const char* format, va_list args) {
  bool failed = false;
  int n = format_to(to_stdout, &failed, format, args);
  return failed ? -1 : n;
}

extern "C" int printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vprintf(format, args);
  va_end(args);
  return n;
}

extern "C" int puts(const char* text) {
  size_t n = strlen(text);
  if ((n > 0 && fwrite(text, 1, n, stdout) != n) || fwrite("\n", 1, 1, stdout) != 1) return EOF;
  return n < 0x7FFFFFFF ? static_cast<int>(n + 1) : 0x7FFFFFFF;  // the characters written, as the host's C library says
}

extern "C" int putchar(int c) {
  unsigned char ch = static_cast<unsigned char>(c);
  return fwrite(&ch, 1, 1, stdout) == 1 ? ch : EOF;
}
