// malloc, calloc, realloc and free of the 32-bit DOS form, over the heap: from the end of the
// image's stack to the end of the extended memory the extender took. Blocks lie end to end, each
// behind an 8-byte header (its size with the header, and whether it is in use); free blocks next
// to each other are joined as a search passes them. First fit, 8-byte alignment. A request the
// heap cannot hold gives a null pointer and changes nothing.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "platform/dos32/real_mode.h"

extern "C" {
extern uint8_t __heap_start[];
}

namespace {

struct Header {
  uint32_t size;  // bytes of the block, header included; a multiple of 8
  uint32_t used;
};
constexpr uint32_t kAlign = 8;
constexpr uint32_t kLeast = sizeof(Header) + kAlign;  // the smallest block worth splitting off

uint8_t* heap_begin;
uint8_t* heap_end;
uint8_t* first_free;  // no free block lies below it

Header* at(uint8_t* p) { return reinterpret_cast<Header*>(p); }

// The block's size with the free blocks right after it joined on.
void join_following(Header* h) {
  for (;;) {
    uint8_t* next = reinterpret_cast<uint8_t*>(h) + h->size;
    if (next >= heap_end || at(next)->used) return;
    h->size += at(next)->size;
  }
}

// Block sizes for a request of n bytes; 0 when it cannot be one.
uint32_t block_size(size_t n) {
  if (n > 0xFFFFFFFFu - sizeof(Header) - kAlign) return 0;
  uint32_t s = static_cast<uint32_t>((n + sizeof(Header) + kAlign - 1) & ~static_cast<size_t>(kAlign - 1));
  return s < kLeast ? kLeast : s;
}

void split(Header* h, uint32_t size) {
  if (h->size - size < kLeast) return;
  Header* rest = at(reinterpret_cast<uint8_t*>(h) + size);
  rest->size = h->size - size;
  rest->used = 0;
  h->size = size;
}

}  // namespace

void dos32_heap_set_up(void) {
  heap_begin = __heap_start;
  heap_end = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(IMAGE_BASE + dos32_shared->ext_bytes));
  first_free = heap_begin;
  if (heap_end - heap_begin >= static_cast<ptrdiff_t>(kLeast)) {
    at(heap_begin)->size = static_cast<uint32_t>(heap_end - heap_begin);
    at(heap_begin)->used = 0;
  } else {
    heap_end = heap_begin;
  }
}

// Bytes the heap holds in all, headers included (for reports).
uint32_t dos32_heap_bytes(void) { return static_cast<uint32_t>(heap_end - heap_begin); }

extern "C" {

void* malloc(size_t n) {
  uint32_t size = block_size(n);
  if (size == 0) return nullptr;
  bool below_all_free = true;
  for (uint8_t* p = first_free; p < heap_end; p += at(p)->size) {
    Header* h = at(p);
    if (h->used) continue;
    join_following(h);
    if (below_all_free) {
      first_free = p;
      below_all_free = false;
    }
    if (h->size >= size) {
      split(h, size);
      h->used = 1;
      return p + sizeof(Header);
    }
  }
  if (below_all_free) first_free = heap_end;
  return nullptr;
}

void free(void* block) {
  if (block == nullptr) return;
  uint8_t* p = static_cast<uint8_t*>(block) - sizeof(Header);
  at(p)->used = 0;
  join_following(at(p));
  if (p < first_free) first_free = p;
}

void* calloc(size_t count, size_t size) {
  if (size != 0 && count > 0xFFFFFFFFu / size) return nullptr;
  void* p = malloc(count * size);
  if (p != nullptr) memset(p, 0, count * size);
  return p;
}

// In place when the block or the free space after it is large enough, else moved.
void* realloc(void* block, size_t n) {
  if (block == nullptr) return malloc(n);
  uint32_t size = block_size(n);
  if (size == 0) return nullptr;
  Header* h = at(static_cast<uint8_t*>(block) - sizeof(Header));
  join_following(h);
  // A free block joined on may have been the first free one: the search starts at this block then.
  uint8_t* p = reinterpret_cast<uint8_t*>(h);
  if (first_free > p && first_free < p + h->size) first_free = p;
  if (h->size >= size) {
    split(h, size);
    return block;
  }
  void* moved = malloc(n);
  if (moved == nullptr) return nullptr;
  memcpy(moved, block, h->size - sizeof(Header));
  free(block);
  return moved;
}

}  // extern "C"
