// The pieces the DOS build's formatter shares between its conversions: the output that counts
// what it cannot store, and one conversion's flags, width and precision.
#pragma once

#include <stddef.h>

namespace dos_format {

// Output that counts every character but stores only what fits, leaving room for the zero.
struct Sink {
  char* buffer;
  size_t size;
  size_t length;

  void put(char c) {
    if (size != 0 && length < size - 1) buffer[length] = c;
    ++length;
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
