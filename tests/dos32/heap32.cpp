// The heap at its limit: 1 MB blocks until malloc gives null, each written to its last byte;
// a request larger than all the memory there is, and one whose size overflows, give null; all
// freed and taken again, the same number (nothing lost); realloc to a larger size, and to one
// that has to move, keeps the bytes; calloc's memory is zero. Prints the figures; exit code 1 when a check fails.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr size_t kBlock = 1024 * 1024;
void* blocks[1024];

// 1 MB blocks until null, each marked at both ends: how many.
int take_all(void) {
  int n = 0;
  while (n < 1024) {
    uint8_t* p = static_cast<uint8_t*>(malloc(kBlock));
    if (p == nullptr) break;
    p[0] = static_cast<uint8_t>(n);
    p[kBlock - 1] = static_cast<uint8_t>(n ^ 0xFF);
    blocks[n++] = p;
  }
  return n;
}

bool marks_intact(int n) {
  for (int k = 0; k < n; ++k) {
    const uint8_t* p = static_cast<const uint8_t*>(blocks[k]);
    if (p[0] != static_cast<uint8_t>(k) || p[kBlock - 1] != static_cast<uint8_t>(k ^ 0xFF)) return false;
  }
  return true;
}

void give_back(int n) {
  for (int k = 0; k < n; ++k) free(blocks[k]);
}

bool check(const char* what, bool ok) {
  printf("%s: %s\n", what, ok ? "yes" : "no");
  return ok;
}

}  // namespace

int main(int, char**) {
  bool ok = true;
  int first = take_all();
  ok = check("blocks written to their last byte and intact", first > 0 && marks_intact(first)) && ok;
  ok = check("another 1 MB when all is taken gives null", malloc(kBlock) == nullptr) && ok;
  give_back(first);
  ok = check("more than all the memory gives null", malloc(static_cast<size_t>(first + 1) * kBlock) == nullptr) && ok;
  ok = check("a size that overflows gives null", calloc(0x10000, 0x10001) == nullptr && malloc(0xFFFFFFF0u) == nullptr) && ok;
  int second = take_all();
  ok = check("all freed, the same number again", second == first) && ok;
  give_back(second);

  uint8_t* p = static_cast<uint8_t*>(malloc(1000));
  for (int i = 0; i < 1000; ++i) p[i] = static_cast<uint8_t>(i * 3);
  uint8_t* larger = static_cast<uint8_t*>(realloc(p, 4000));
  uint8_t* blocker = static_cast<uint8_t*>(malloc(16));  // after it, so that the next growth moves it
  uint8_t* moved = static_cast<uint8_t*>(realloc(larger, 3 * kBlock));
  bool bytes_kept = larger != nullptr && moved != nullptr;
  for (int i = 0; bytes_kept && i < 1000; ++i) bytes_kept = moved[i] == static_cast<uint8_t>(i * 3);
  ok = check("realloc larger and moved keeps the bytes", bytes_kept) && ok;
  free(moved);
  free(blocker);
  uint8_t* zeroed = static_cast<uint8_t*>(calloc(1000, 4));
  bool all_zero = zeroed != nullptr;
  for (int i = 0; all_zero && i < 4000; ++i) all_zero = zeroed[i] == 0;
  ok = check("calloc gives zeroed memory", all_zero) && ok;
  free(zeroed);
  int third = take_all();
  ok = check("afterwards, the same number again", third == first) && ok;
  give_back(third);
  printf("heap: %d blocks of 1 MB\n", first);
  return ok ? 0 : 1;
}
