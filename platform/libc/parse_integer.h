// The text of an integer as strtol and strtoul read it, for any width of unsigned arithmetic:
// white space, a sign, "0x" or "0X" for base 16 (and base 0, which also takes a leading 0 as
// octal), then the digits of the base. Plain C++ over a template, so that the host's tests can
// run the 32-bit form the DOS C library has beside the host's 64-bit one.
#pragma once

namespace libc_parse {

inline bool space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

enum class Outcome { kDone, kOverflow, kBadBase };

// The magnitude of the number in `text`, held at `limit` (kOverflow when it is larger);
// `negative` tells whether a minus sign came first. *end is where the number stops: the first
// character after its digits, or `text` itself when there are none.
template <typename Unsigned>
Outcome parse(const char* text, const char** end, int base, Unsigned limit, bool& negative, Unsigned& magnitude) {
  const char* p = text;
  negative = false;
  magnitude = 0;
  *end = text;
  if (base < 0 || base == 1 || base > 36) return Outcome::kBadBase;
  while (space(*p)) ++p;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // "0x" counts as a prefix only when a hex digit follows; otherwise the number is the 0.
  if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    base = p[0] == '0' ? 8 : 10;
  }
  const Unsigned b = static_cast<Unsigned>(base);
  const Unsigned cutoff = limit / b;
  const int cutoff_digit = static_cast<int>(limit % b);
  bool any = false, over = false;
  for (int d; (d = digit_value(*p)) < base; ++p) {
    any = true;
    if (over || magnitude > cutoff || (magnitude == cutoff && d > cutoff_digit)) {
      over = true;
      continue;
    }
    magnitude = magnitude * b + static_cast<Unsigned>(d);
  }
  if (!any) {
    negative = false;
    return Outcome::kDone;
  }
  *end = p;
  if (over) {
    magnitude = limit;
    return Outcome::kOverflow;
  }
  return Outcome::kDone;
}

}  // namespace libc_parse
