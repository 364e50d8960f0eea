// Numbers from text: strtol, strtoul, atoi, atol.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include "platform/libc/parse_integer.h"

using libc_parse::Outcome;

_LIBC_BEGIN

// Below LONG_MIN and above LONG_MAX the result is held at the limit, with ERANGE.
long strtol(const char* text, char** end, int base) {
  const char* stop;
  bool negative;
  unsigned long magnitude;
  // A negative number may reach one further than a positive one.
  Outcome o = libc_parse::parse<unsigned long>(text, &stop, base, static_cast<unsigned long>(LONG_MAX) + 1, negative, magnitude);
  if (end != nullptr) *end = const_cast<char*>(stop);
  if (o == Outcome::kBadBase) {
    errno = EINVAL;
    return 0;
  }
  if (!negative && magnitude > static_cast<unsigned long>(LONG_MAX)) o = Outcome::kOverflow;
  if (o == Outcome::kOverflow) {
    errno = ERANGE;
    return negative ? LONG_MIN : LONG_MAX;
  }
  return negative ? static_cast<long>(0UL - magnitude) : static_cast<long>(magnitude);
}

// A minus sign negates the value in unsigned arithmetic, as the standard says; past ULONG_MAX
// (either way) the result is ULONG_MAX, with ERANGE.
unsigned long strtoul(const char* text, char** end, int base) {
  const char* stop;
  bool negative;
  unsigned long magnitude;
  Outcome o = libc_parse::parse<unsigned long>(text, &stop, base, ULONG_MAX, negative, magnitude);
  if (end != nullptr) *end = const_cast<char*>(stop);
  if (o == Outcome::kBadBase) {
    errno = EINVAL;
    return 0;
  }
  if (o == Outcome::kOverflow) {
    errno = ERANGE;
    return ULONG_MAX;
  }
  return negative ? 0UL - magnitude : magnitude;
}

int atoi(const char* text) { return static_cast<int>(strtol(text, nullptr, 10)); }

long atol(const char* text) { return strtol(text, nullptr, 10); }

_LIBC_END
