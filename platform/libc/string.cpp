// The string functions of string.h beyond the memory ones (memory.cpp), in the C locale.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#pragma GCC optimize("no-tree-loop-distribute-patterns")

_LIBC_BEGIN

char* strcpy(char* dst, const char* src) {
  char* d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

// Copies at most n characters, and pads with zeros up to n: no zero when src is as long as n.
char* strncpy(char* dst, const char* src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

char* strcat(char* dst, const char* src) {
  strcpy(dst + strlen(dst), src);
  return dst;
}

// At most n characters of src, and always a zero after them.
char* strncat(char* dst, const char* src, size_t n) {
  char* d = dst + strlen(dst);
  for (; n != 0 && *src != 0; --n) *d++ = *src++;
  *d = 0;
  return dst;
}

// Characters compare as unsigned char; the result is the difference of the first pair that
// differs (the host's is negative, zero or positive in the same cases).
int strcmp(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  while (*p != 0 && *p == *q) ++p, ++q;
  return *p - *q;
}

int strncmp(const char* a, const char* b, size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  for (; n != 0; --n, ++p, ++q)
    if (*p != *q || *p == 0) return *p - *q;
  return 0;
}

int strcoll(const char* a, const char* b) { return strcmp(a, b); }

size_t strxfrm(char* dst, const char* src, size_t n) {
  size_t length = strlen(src);
  if (n > 0) {
    size_t copy = length < n ? length + 1 : n;
    memcpy(dst, src, copy);
  }
  return length;
}

// The zero at the end counts as one of the string's characters.
char* strchr(const char* s, int c) {
  for (char ch = static_cast<char>(c);; ++s) {
    if (*s == ch) return const_cast<char*>(s);
    if (*s == 0) return nullptr;
  }
}

char* strrchr(const char* s, int c) {
  const char* last = nullptr;
  for (char ch = static_cast<char>(c);; ++s) {
    if (*s == ch) last = s;
    if (*s == 0) return const_cast<char*>(last);
  }
}

size_t strspn(const char* s, const char* accept) {
  size_t n = 0;
  while (s[n] != 0 && strchr(accept, s[n]) != nullptr) ++n;
  return n;
}

size_t strcspn(const char* s, const char* reject) {
  size_t n = 0;
  while (s[n] != 0 && strchr(reject, s[n]) == nullptr) ++n;
  return n;
}

char* strpbrk(const char* s, const char* accept) {
  s += strcspn(s, accept);
  return *s != 0 ? const_cast<char*>(s) : nullptr;
}

char* strstr(const char* haystack, const char* needle) {
  size_t n = strlen(needle);
  for (; *haystack != 0 || n == 0; ++haystack) {
    if (strncmp(haystack, needle, n) == 0) return const_cast<char*>(haystack);
    if (*haystack == 0) break;
  }
  return nullptr;
}

// The string between separators, each call the next; null s goes on where the last call
// stopped.
char* strtok(char* s, const char* separators) {
  static char* rest;
  if (s == nullptr) s = rest;
  if (s == nullptr) return nullptr;
  s += strspn(s, separators);
  if (*s == 0) {
    rest = nullptr;
    return nullptr;
  }
  char* end = s + strcspn(s, separators);
  if (*end != 0) {
    *end = 0;
    rest = end + 1;
  } else {
    rest = nullptr;
  }
  return s;
}

// The host's texts for the numbers errno.h names; "Unknown error N" for the others.
char* strerror(int error) {
  static char unknown[32];
  switch (error) {
    case 0: return const_cast<char*>("Success");
    case ENOENT: return const_cast<char*>("No such file or directory");
    case ENOMEM: return const_cast<char*>("Cannot allocate memory");
    case EACCES: return const_cast<char*>("Permission denied");
    case EINVAL: return const_cast<char*>("Invalid argument");
    case EDOM: return const_cast<char*>("Numerical argument out of domain");
    case ERANGE: return const_cast<char*>("Numerical result out of range");
    default: break;
  }
  char digits[12];
  int n = 0;
  unsigned magnitude = error < 0 ? 0u - static_cast<unsigned>(error) : static_cast<unsigned>(error);
  do digits[n++] = static_cast<char>('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  char* p = unknown;
  strcpy(p, "Unknown error ");
  p += strlen(p);
  if (error < 0) *p++ = '-';
  while (n > 0) *p++ = digits[--n];
  *p = 0;
  return unknown;
}

char* strdup(const char* s) {
  size_t n = strlen(s) + 1;
  char* copy = static_cast<char*>(malloc(n));
  return copy != nullptr ? static_cast<char*>(memcpy(copy, s, n)) : nullptr;
}

_LIBC_END
