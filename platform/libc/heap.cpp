// The heap: malloc, calloc, realloc and free over the regions the form hands out
// (dos_heap_region), asked for one at a time as the heap runs short.
//
// A region is a row of blocks. A block is a header word (its whole size in bytes, a multiple of
// 8, with bit 0 set while it is in use) followed by the caller's bytes, which start on a
// multiple of 8; a header of size 0 ends the region. Free blocks next to each other are joined
// as a search passes them. A search takes the first free block that is large enough and splits
// off what it does not need.
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/libc/dos_services.h"

namespace {

constexpr size_t kAlign = 8;
constexpr size_t kHeader = sizeof(size_t);
constexpr size_t kUsed = 1;
constexpr size_t kSmallest = kAlign * 2;  // a block split off must hold a header and something
constexpr int kRegions = 8;

struct Region {
  char* first;  // the first block
};
Region regions[kRegions];
int region_count;

size_t& header(char* block) { return *reinterpret_cast<size_t*>(block); }
size_t size_of(char* block) { return header(block) & ~kUsed; }
bool free_block(char* block) { return (header(block) & kUsed) == 0 && header(block) != 0; }

// Blocks start kHeader before a multiple of kAlign, so that what follows the header is aligned.
char* first_block_in(char* start, size_t size, char*& end) {
  uintptr_t s = reinterpret_cast<uintptr_t>(start);
  uintptr_t b = ((s + kHeader + kAlign - 1) & ~(kAlign - 1)) - kHeader;
  uintptr_t e = s + size;
  if (e < b + kSmallest + kHeader) return nullptr;
  uintptr_t last = b + ((e - b - kHeader) & ~(kAlign - 1));  // the end marker
  end = reinterpret_cast<char*>(last);
  return reinterpret_cast<char*>(b);
}

bool add_region(size_t least) {
  while (region_count < kRegions) {
    void* start;
    size_t size = dos_heap_region(least, &start);
    if (size == 0) return false;
    char* end;
    char* first = first_block_in(static_cast<char*>(start), size, end);
    if (first == nullptr) continue;  // too small to hold a block: ask for the next
    header(first) = static_cast<size_t>(end - first);
    header(end) = 0;
    regions[region_count++].first = first;
    return true;
  }
  return false;
}

// The free blocks after this one joined to it.
void join_following(char* block) {
  for (char* next = block + size_of(block); free_block(next); next = block + size_of(block))
    header(block) += size_of(next);
}

// Takes `need` bytes (header included) of a free block, splitting off the rest.
void* take(char* block, size_t need) {
  size_t size = size_of(block);
  if (size - need >= kSmallest) {
    header(block + need) = size - need;
    size = need;
  }
  header(block) = size | kUsed;
  return block + kHeader;
}

void* search(int region, size_t need) {
  for (char* b = regions[region].first; header(b) != 0; b += size_of(b)) {
    if (!free_block(b)) continue;
    join_following(b);
    if (size_of(b) >= need) return take(b, need);
  }
  return nullptr;
}

// The block size for `n` bytes, or 0 when no block can be that large.
size_t block_size(size_t n) {
  if (n > static_cast<size_t>(-1) - kHeader - kAlign) return 0;
  size_t need = (n + kHeader + kAlign - 1) & ~(kAlign - 1);
  return need < kSmallest ? kSmallest : need;
}

char* block_of(void* p) { return static_cast<char*>(p) - kHeader; }

}  // namespace

_LIBC_BEGIN

// malloc(0) gives a block of its own, as the host's does.
void* malloc(size_t n) {
  size_t need = block_size(n);
  if (need != 0) {
    for (int r = 0;; ++r) {
      if (r == region_count && !add_region(need)) break;
      if (void* p = search(r, need)) return p;
    }
  }
  errno = ENOMEM;
  return nullptr;
}

void free(void* p) {
  if (p != nullptr) header(block_of(p)) &= ~kUsed;
}

void* calloc(size_t count, size_t size) {
  if (size != 0 && count > static_cast<size_t>(-1) / size) {
    errno = ENOMEM;
    return nullptr;
  }
  void* p = malloc(count * size);
  return p != nullptr ? memset(p, 0, count * size) : nullptr;
}

// In place when the block, with the free blocks after it, is large enough; otherwise a new block
// and a copy. realloc(p, 0) frees p and gives null, as the host's does; a block that cannot grow
// stays as it was.
void* realloc(void* p, size_t n) {
  if (p == nullptr) return malloc(n);
  if (n == 0) {
    free(p);
    return nullptr;
  }
  size_t need = block_size(n);
  char* block = block_of(p);
  if (need != 0) {
    join_following(block);
    if (size_of(block) >= need) {
      size_t size = size_of(block);
      if (size - need >= kSmallest) {
        header(block + need) = size - need;
        header(block) = need | kUsed;
      }
      return p;
    }
  }
  void* q = malloc(n);
  if (q == nullptr) return nullptr;
  memcpy(q, p, size_of(block) - kHeader);
  free(p);
  return q;
}

_LIBC_END
