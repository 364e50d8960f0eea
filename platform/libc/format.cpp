// Formatting into a buffer by the printf conventions, for the DOS build: the integer, character,
// string and floating-point conversions with flags, width, precision and length modifiers.
// 64-bit values are converted with 32-bit arithmetic only (the target has no 64-bit division).
#include "platform/libc/format.h"

#include <stdint.h>
#include <string.h>

#include "platform/libc/format_sink.h"

namespace {

using dos_format::Conversion;
using dos_format::Sink;

constexpr int kLargestField = 0x7FFF;  // widths and precisions are held at this, never overflow

int read_count(const char*& p) {
  int v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > kLargestField) v = kLargestField;
  }
  return v;
}

// Divides the 64-bit value in place by a small base, returning the remainder, in three steps of
// at most 32 bits each: the high word, then the two halves of the low word.
uint32_t divide_small(uint32_t& high, uint32_t& low, uint32_t base) {
  uint32_t r = high % base;
  high /= base;
  uint32_t mid = r << 16 | low >> 16;
  uint32_t q_mid = mid / base;
  r = mid % base;
  uint32_t bottom = r << 16 | (low & 0xFFFF);
  uint32_t q_bottom = bottom / base;
  r = bottom % base;
  low = q_mid << 16 | q_bottom;
  return r;
}

void put_number(Sink& out, const Conversion& conv, uint32_t high, uint32_t low, bool negative, uint32_t base, bool upper,
                const char* prefix) {
  char digits[24];
  int n = 0;
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  while (high != 0 || low != 0) digits[n++] = symbols[divide_small(high, low, base)];
  bool octal_alternate = base == 8 && conv.alternate;
  // Precision 0 with the value 0 gives no digits; the octal '#' still shows its 0.
  int precision = conv.precision < 0 ? 1 : conv.precision;
  int zeros = precision > n ? precision - n : 0;
  if (octal_alternate && zeros == 0 && (n == 0 || digits[n - 1] != '0')) zeros = 1;

  char sign = negative ? '-' : conv.plus ? '+' : conv.space ? ' ' : 0;
  int prefix_length = static_cast<int>(strlen(prefix));
  int body = (sign != 0 ? 1 : 0) + prefix_length + zeros + n;
  int pad = conv.width > body ? conv.width - body : 0;
  bool zero_pad = conv.zero && !conv.left && conv.precision < 0;

  if (!conv.left && !zero_pad) out.repeat(' ', pad);
  if (sign != 0) out.put(sign);
  for (int i = 0; i < prefix_length; ++i) out.put(prefix[i]);
  if (zero_pad) out.repeat('0', pad);
  out.repeat('0', zeros);
  while (n > 0) out.put(digits[--n]);
  if (conv.left) out.repeat(' ', pad);
}

void put_text(Sink& out, const Conversion& conv, const char* text, int length) {
  int pad = conv.width > length ? conv.width - length : 0;
  if (!conv.left) out.repeat(' ', pad);
  for (int i = 0; i < length; ++i) out.put(text[i]);
  if (conv.left) out.repeat(' ', pad);
}

enum class Length { kInt, kChar, kShort, kLong, kLongLong, kLongDouble };

void format(Sink& out, const char* format, va_list args) {
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%') {  // the text up to the next conversion in one step
      const char* q = p + 1;
      while (*q != 0 && *q != '%') ++q;
      out.write(p, static_cast<size_t>(q - p));
      p = q - 1;
      continue;
    }
    const char* start = p++;
    Conversion conv;
    for (;; ++p) {
      if (*p == '-') conv.left = true;
      else if (*p == '+') conv.plus = true;
      else if (*p == ' ') conv.space = true;
      else if (*p == '0') conv.zero = true;
      else if (*p == '#') conv.alternate = true;
      else break;
    }
    if (*p == '*') {
      int w = va_arg(args, int);
      if (w < 0) {  // a negative width argument means left alignment
        conv.left = true;
        w = w < -kLargestField ? kLargestField : -w;
      }
      conv.width = w > kLargestField ? kLargestField : w;
      ++p;
    } else {
      conv.width = read_count(p);
    }
    if (*p == '.') {
      ++p;
      conv.precision = 0;
      if (*p == '*') {
        int prec = va_arg(args, int);
        conv.precision = prec < 0 ? -1 : prec > kLargestField ? kLargestField : prec;  // negative: as if none
        ++p;
      } else {
        conv.precision = read_count(p);
      }
    }
    Length length = Length::kInt;
    if (*p == 'h') {
      length = p[1] == 'h' ? Length::kChar : Length::kShort;
      p += p[1] == 'h' ? 2 : 1;
    } else if (*p == 'l') {
      length = p[1] == 'l' ? Length::kLongLong : Length::kLong;
      p += p[1] == 'l' ? 2 : 1;
    } else if (*p == 'j') {
      length = Length::kLongLong;
      ++p;
    } else if (*p == 'z' || *p == 't') {
      length = Length::kLong;  // size_t and ptrdiff_t are 32 bits here
      ++p;
    } else if (*p == 'L') {
      length = Length::kLongDouble;
      ++p;
    }

    char c = *p;
    if (c == 'd' || c == 'i') {
      int64_t v;
      if (length == Length::kLongLong) v = va_arg(args, long long);
      else if (length == Length::kLong) v = va_arg(args, long);
      else v = va_arg(args, int);
      if (length == Length::kChar) v = static_cast<signed char>(v);
      if (length == Length::kShort) v = static_cast<short>(v);
      bool negative = v < 0;
      uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
      put_number(out, conv, static_cast<uint32_t>(magnitude >> 32), static_cast<uint32_t>(magnitude), negative, 10,
                 false, "");
    } else if (c == 'u' || c == 'x' || c == 'X' || c == 'o') {
      uint64_t v;
      if (length == Length::kLongLong) v = va_arg(args, unsigned long long);
      else if (length == Length::kLong) v = va_arg(args, unsigned long);
      else v = va_arg(args, unsigned int);
      if (length == Length::kChar) v = static_cast<unsigned char>(v);
      if (length == Length::kShort) v = static_cast<unsigned short>(v);
      uint32_t base = c == 'u' ? 10 : c == 'o' ? 8 : 16;
      const char* prefix = "";
      if (conv.alternate && v != 0 && base == 16) prefix = c == 'X' ? "0X" : "0x";
      put_number(out, conv, static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v), false, base, c == 'X', prefix);
    } else if (c == 'p') {
      Conversion hex = conv;
      hex.precision = 4;  // a near pointer: four hex digits after 0x
      put_number(out, hex, 0, reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, 16, false, "0x");
    } else if (c == 'c') {
      char ch = static_cast<char>(va_arg(args, int));
      put_text(out, conv, &ch, 1);
    } else if (c == 's') {
      const char* s = va_arg(args, const char*);
      if (s == nullptr) s = "(null)";
      int n = 0;
      while (s[n] != 0 && (conv.precision < 0 || n < conv.precision)) ++n;
      put_text(out, conv, s, n);
    } else if (c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G') {
      // A long double is printed as the double nearest to it.
      double v = length == Length::kLongDouble ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double);
      dos_format::put_float(out, conv, v, c);
    } else if (c == '%') {
      out.put('%');
    } else {
      // A conversion this formatter does not do is copied as it stands, so that it shows; one
      // whose argument type is known takes its argument all the same, so that the later ones
      // are still read from their places. %n writes nothing.
      if (c == 'a' || c == 'A') {
        if (length == Length::kLongDouble)
          (void)va_arg(args, long double);
        else
          (void)va_arg(args, double);
      } else if (c == 'n') {
        (void)va_arg(args, void*);
      }
      for (const char* q = start; q <= p && *q != 0; ++q) out.put(*q);
      if (c == 0) break;
    }
  }
}

}  // namespace

int format_into(char* buffer, size_t size, const char* format_text, va_list args) {
  Sink out = {buffer, size, 0};
  format(out, format_text, args);
  if (size != 0) buffer[out.length < size ? out.length : size - 1] = 0;
  return static_cast<int>(out.length);
}

int format_to(void (*emit)(void* context, const char* text, size_t n), void* context, const char* format_text,
              va_list args) {
  char chunk[128];
  Sink out = {chunk, sizeof chunk, 0, emit, context, 0};
  format(out, format_text, args);
  out.flush();
  return static_cast<int>(out.length);
}
