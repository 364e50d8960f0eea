// The memory functions of the 32-bit DOS form, as string instructions on flat memory. Written in
// assembly so that the compiler cannot turn a loop back into a call to the function itself.
#include <stdint.h>
#include <string.h>

#pragma GCC optimize("no-tree-loop-distribute-patterns")

extern "C" {

void* memset(void* dst, int value, size_t n) {
  void* d = dst;
  uint32_t fill = static_cast<uint8_t>(value) * 0x01010101u;
  size_t words = n >> 2, rest = n & 3;
  asm volatile("rep stosl\n\tmovl %3, %%ecx\n\trep stosb" : "+D"(d), "+c"(words) : "a"(fill), "r"(rest) : "memory");
  return dst;
}

void* memcpy(void* dst, const void* src, size_t n) {
  void* d = dst;
  size_t words = n >> 2, rest = n & 3;
  asm volatile("rep movsl\n\tmovl %3, %%ecx\n\trep movsb" : "+D"(d), "+S"(src), "+c"(words) : "r"(rest) : "memory");
  return dst;
}

void* memmove(void* dst, const void* src, size_t n) {
  if (n == 0 || dst == src) return dst;
  if (dst < src || static_cast<const char*>(src) + n <= static_cast<char*>(dst)) return memcpy(dst, src, n);
  // Overlapping with the destination above: copy from the last byte down.
  char* d = static_cast<char*>(dst) + n - 1;
  const char* s = static_cast<const char*>(src) + n - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(n) : : "memory", "cc");
  return dst;
}

int memcmp(const void* a, const void* b, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(a);
  const unsigned char* q = static_cast<const unsigned char*>(b);
  for (; n != 0; --n, ++p, ++q) {
    if (*p != *q) return *p < *q ? -1 : 1;
  }
  return 0;
}

size_t strlen(const char* s) {
  const char* p = s;
  while (*p != 0) ++p;
  return static_cast<size_t>(p - s);
}

}  // extern "C"
