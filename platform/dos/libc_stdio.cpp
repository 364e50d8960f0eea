// The C library's formatting into a buffer, for the DOS build.
#include <stdio.h>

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
