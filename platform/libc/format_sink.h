// The pieces the DOS build's formatter shares between its conversions: the output that counts
// what it cannot store, and one conversion's flags, width and precision.
#pragma once

#include <stddef.h>
#include <string.h>

namespace dos_format {

// Output that counts every character. Into a buffer, it stores only what fits, leaving room for
// the zero; to a stream (`emit` set), it hands the text on each time its buffer is full.
struct Sink {
  char* buffer;
  size_t size;
  size_t length;
  void (*emit)(void* context, const char* text, size_t n) = nullptr;
  void* context = nullptr;
  size_t pending = 0;

  void put(char c) {
    if (emit) {
      buffer[pending++] = c;
      if (pending == size) flush();
    } else if (size != 0 && length < size - 1) {
      buffer[length] = c;
    }
    ++length;
  }
  void flush() {
    if (emit && pending != 0) emit(context, buffer, pending);
    pending = 0;
  }
  // n characters of text, as n puts; into a buffer, what fits in one copy.
  void write(const char* text, size_t n) {
    if (emit) {
      for (size_t i = 0; i < n; ++i) put(text[i]);
      return;
    }
    if (size != 0 && length < size - 1) {
      const size_t room = size - 1 - length;
      memcpy(buffer + length, text, n < room ? n : room);
    }
    length += n;
  }
  void repeat(char c, int n) {
    for (; n > 0; --n) put(c);
  }
};

struct Conversion {
  bool left = false;       // '-'
  bool plus = false;       // '+'
  bool space = false;      // ' '
  bool zero = false;       // '0'
  bool alternate = false;  // '#'
  int width = 0;
  int precision = -1;      // -1: none given
};

// %f %F %e %E %g %G of a double (conversion is the letter).
void put_float(Sink& out, const Conversion& conv, double value, char conversion);

}  // namespace dos_format
