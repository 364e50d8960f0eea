// qsort and bsearch. The sort is a heap sort: in place, no recursion (a DOS program's stack is
// small) and no more than about 2 n log n comparisons whatever the order; as the standard
// allows, elements that compare equal may end in any order.
#include <stddef.h>
#include <stdlib.h>

namespace {

void swap_bytes(char* a, char* b, size_t size) {
  for (; size != 0; --size, ++a, ++b) {
    char t = *a;
    *a = *b;
    *b = t;
  }
}

// The element at `root` sinks until both its children are no greater, within the first `count`.
void sift_down(char* base, size_t root, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  for (;;) {
    size_t child = 2 * root + 1;
    if (child >= count) return;
    if (child + 1 < count && compare(base + child * size, base + (child + 1) * size) < 0) ++child;
    if (compare(base + root * size, base + child * size) >= 0) return;
    swap_bytes(base + root * size, base + child * size, size);
    root = child;
  }
}

}  // namespace

_LIBC_BEGIN

void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  if (count < 2 || size == 0) return;
  char* b = static_cast<char*>(base);
  for (size_t i = count / 2; i-- > 0;) sift_down(b, i, count, size, compare);
  for (size_t end = count - 1; end > 0; --end) {
    swap_bytes(b, b + end * size, size);
    sift_down(b, 0, end, size, compare);
  }
}

void* bsearch(const void* key, const void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  const char* b = static_cast<const char*>(base);
  while (count > 0) {
    const char* middle = b + (count / 2) * size;
    int c = compare(key, middle);
    if (c == 0) return const_cast<char*>(middle);
    if (c > 0) {
      b = middle + size;
      count -= count / 2 + 1;
    } else {
      count /= 2;
    }
  }
  return nullptr;
}

_LIBC_END
