// The DOS C library's heap over regions of the test's choosing. The heap keeps its regions for
// the life of the process, so this program holds one heap and walks it through its life in one
// test: the first region too small for a request, the next taken, exhaustion, reuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/libc/include/errno.h"
#include "platform/libc/include/stdlib.h"
#include "platform/libc/include/string.h"
#include "tests/libc/fake_services.h"

namespace {

bool aligned(void* p) { return reinterpret_cast<uintptr_t>(p) % 8 == 0; }

bool inside(void* p, size_t n, const std::vector<char>& region) {
  const char* c = static_cast<const char*>(p);
  return c >= region.data() && c + n <= region.data() + region.size();
}

TEST(LibcHeap, AllocatesOverItsRegionsUntilTheyAreUsedUp) {
  // Odd sizes at an odd start, so that the heap's own alignment is what aligns.
  static std::vector<char> small(203), large(4099), tiny(5);
  fake_dos::set_heap_regions({&tiny, &small, &large});

  // The first request asks for regions until one holds a block: the 5 bytes cannot.
  char* a = static_cast<char*>(dos_libc::malloc(40));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(aligned(a));
  EXPECT_TRUE(inside(a, 40, small));
  EXPECT_EQ(fake_dos::heap_requests(), 2);

  // Blocks do not overlap: each keeps its own pattern.
  char* b = static_cast<char*>(dos_libc::malloc(50));
  char* c = static_cast<char*>(dos_libc::malloc(1));
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(aligned(b) && aligned(c));
  std::memset(a, 'a', 40);
  std::memset(b, 'b', 50);
  c[0] = 'c';
  EXPECT_EQ(std::string(a, 40), std::string(40, 'a'));
  EXPECT_EQ(std::string(b, 50), std::string(50, 'b'));

  // Too large for what is left of the small region: the large one is asked for.
  char* d = static_cast<char*>(dos_libc::malloc(1000));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(inside(d, 1000, large));
  EXPECT_EQ(fake_dos::heap_requests(), 3);

  // realloc: growing into the free space after a block keeps it in place; shrinking too; a
  // block that cannot grow in place moves with its bytes. Nothing is free yet before the end of
  // the small region, so f and g come one after the other.
  char* f = static_cast<char*>(dos_libc::malloc(16));
  ASSERT_NE(f, nullptr);
  std::memcpy(f, "0123456789abcdef", 16);
  char* g = static_cast<char*>(dos_libc::malloc(16));  // right after f
  dos_libc::free(g);
  char* f2 = static_cast<char*>(dos_libc::realloc(f, 30));
  EXPECT_EQ(f2, f);
  EXPECT_EQ(std::string(f2, 16), "0123456789abcdef");
  EXPECT_EQ(dos_libc::realloc(f2, 8), f2);
  char* f3 = static_cast<char*>(dos_libc::realloc(f2, 600));
  ASSERT_NE(f3, nullptr);
  EXPECT_NE(f3, f2);
  EXPECT_EQ(std::string(f3, 8), "01234567");

  // a and b freed: the two blocks join, and a request larger than either fits where they were.
  dos_libc::free(a);
  dos_libc::free(b);
  char* e = static_cast<char*>(dos_libc::malloc(80));
  EXPECT_EQ(e, a);

  // calloc clears; one whose size overflows is refused.
  unsigned char* z = static_cast<unsigned char*>(dos_libc::calloc(10, 7));
  ASSERT_NE(z, nullptr);
  for (int i = 0; i < 70; ++i) EXPECT_EQ(z[i], 0);
  dos_libc::_libc_errno = 0;
  EXPECT_EQ(dos_libc::calloc(static_cast<size_t>(-1) / 2, 3), nullptr);
  EXPECT_EQ(dos_libc::_libc_errno, ENOMEM);

  // malloc(0) is a block of its own; realloc(p, 0) frees and gives null; free(null) is nothing.
  void* zero1 = dos_libc::malloc(0);
  void* zero2 = dos_libc::malloc(0);
  EXPECT_NE(zero1, nullptr);
  EXPECT_NE(zero1, zero2);
  EXPECT_EQ(dos_libc::realloc(zero1, 0), nullptr);
  dos_libc::free(nullptr);

  // strdup copies into the heap.
  char* copy = dos_libc::strdup("a copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "a copy");

  // Used up: null, ENOMEM, no more regions to be had; and after a free, room again.
  dos_libc::_libc_errno = 0;
  EXPECT_EQ(dos_libc::malloc(5000), nullptr);
  EXPECT_EQ(dos_libc::_libc_errno, ENOMEM);
  EXPECT_EQ(dos_libc::malloc(static_cast<size_t>(-1) - 3), nullptr);
  std::vector<void*> all;
  for (void* p; (p = dos_libc::malloc(100)) != nullptr;) all.push_back(p);
  EXPECT_GT(all.size(), 20u);
  dos_libc::free(all[5]);
  EXPECT_EQ(dos_libc::malloc(100), all[5]);
  EXPECT_EQ(dos_libc::realloc(all[6], 4000), nullptr);  // cannot grow: null, and the block stays
  std::memset(all[6], 'k', 100);
}

}  // namespace
