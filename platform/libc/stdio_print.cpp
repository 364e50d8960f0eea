// Formatted and plain output: into a buffer (the sprintf family) and to streams (the printf
// family, puts, fputs, putchar, fputc).
#include <stdio.h>
#include <string.h>

#include "platform/libc/format.h"
#include "platform/libc/stdio_stream.h"

using namespace libc_stdio;

namespace {

struct Output {
  FILE* stream;
  bool failed;
};

void to_stream(void* context, const char* text, size_t n) {
  Output* out = static_cast<Output*>(context);
  if (!out->failed && !put_bytes(out->stream, text, n)) out->failed = true;
}

int print_to(FILE* f, const char* format, va_list args) {
  Output out = {f, false};
  int n = format_to(to_stream, &out, format, args);
  return out.failed ? -1 : n;
}

// The characters written, as the host's C library counts them, held at the largest int.
int written(size_t n) { return n < 0x7FFFFFFF ? static_cast<int>(n) : 0x7FFFFFFF; }

}  // namespace

extern "C" {

int vsnprintf(char* buffer, size_t size, const char* format, va_list args) { return format_into(buffer, size, format, args); }

int snprintf(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = format_into(buffer, size, format, args);
  va_end(args);
  return n;
}

// No size: as much room as the buffer could have in the program's memory.
int vsprintf(char* buffer, const char* format, va_list args) { return format_into(buffer, 0x7FFFFFFF, format, args); }

int sprintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = format_into(buffer, 0x7FFFFFFF, format, args);
  va_end(args);
  return n;
}

int vprintf(const char* format, va_list args) { return print_to(stdout, format, args); }

int printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = print_to(stdout, format, args);
  va_end(args);
  return n;
}

int vfprintf(FILE* f, const char* format, va_list args) { return prepare_writing(f) ? print_to(f, format, args) : -1; }

int fprintf(FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vfprintf(f, format, args);
  va_end(args);
  return n;
}

int puts(const char* text) {
  size_t n = strlen(text);
  if (!put_bytes(stdout, text, n) || !put_bytes(stdout, "\n", 1)) return EOF;
  return written(n + 1);
}

int fputs(const char* text, FILE* f) {
  size_t n = strlen(text);
  if (!prepare_writing(f) || !put_bytes(f, text, n)) return EOF;
  return written(n);
}

int putchar(int c) {
  char ch = static_cast<char>(c);
  return put_bytes(stdout, &ch, 1) ? static_cast<unsigned char>(ch) : EOF;
}

int fputc(int c, FILE* f) {
  char ch = static_cast<char>(c);
  return prepare_writing(f) && put_bytes(f, &ch, 1) ? static_cast<unsigned char>(ch) : EOF;
}

int putc(int c, FILE* f) { return fputc(c, f); }

}  // extern "C"
