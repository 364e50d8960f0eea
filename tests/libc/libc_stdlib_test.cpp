// The DOS C library's stdlib.h (but the heap, libc_heap_test.cpp) held against the host's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/libc/include/errno.h"
#include "platform/libc/include/stdlib.h"
#include "platform/libc/parse_integer.h"
#include "tests/libc/fake_services.h"

namespace {

const char* const kNumberTexts[] = {
    "0", "42", "-42", "+7", "   \t\n 12z", "0x1F", "0X1f", "0x", "0xg", "-0x10", "017", "09", "0", "z", "", " ", "-",
    "+", "  -  3", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
    "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
    "18446744073709551615", "18446744073709551616", "-1", "-18446744073709551615", "-18446744073709551616",
    "99999999999999999999999", "zzzz", "ZZ", "101", "1e5", "  +0x7fffffffffffffff"};
const int kBases[] = {0, 2, 8, 10, 16, 36, 1, 37, -1};

// The value, where the number stopped and errno for every text in every base, long being the
// host's 64 bits here.
TEST(LibcStdlib, StrtolAndStrtoulReadWhatTheHostReads) {
  for (const char* text : kNumberTexts)
    for (int base : kBases) {
      SCOPED_TRACE(std::string("\"") + text + "\" base " + std::to_string(base));
      // Where a bad base leaves the end is not said (ours: the text's start).
      bool valid_base = base == 0 || (base >= 2 && base <= 36);
      char *ours_end, *host_end = const_cast<char*>(text);
      dos_libc::_libc_errno = 0;
      errno = 0;
      long ours = dos_libc::strtol(text, &ours_end, base);
      long host = std::strtol(text, &host_end, base);
      EXPECT_EQ(ours, host);
      if (valid_base) {
        EXPECT_EQ(ours_end - text, host_end - text);
      }
      EXPECT_EQ(dos_libc::_libc_errno, errno);
      host_end = const_cast<char*>(text);
      dos_libc::_libc_errno = 0;
      errno = 0;
      unsigned long uours = dos_libc::strtoul(text, &ours_end, base);
      unsigned long uhost = std::strtoul(text, &host_end, base);
      EXPECT_EQ(uours, uhost);
      if (valid_base) {
        EXPECT_EQ(ours_end - text, host_end - text);
      }
      EXPECT_EQ(dos_libc::_libc_errno, errno);
      if (base == 10) {
        EXPECT_EQ(dos_libc::atol(text), std::atol(text));
        if (host >= INT_MIN && host <= INT_MAX) {
          EXPECT_EQ(dos_libc::atoi(text), std::atoi(text));
        }
      }
    }
  EXPECT_EQ(dos_libc::strtol("12", nullptr, 10), 12);  // no end asked for
}

// DOS's long is 32 bits: the same reading at that width, held against the host's 64-bit
// reading cut to 32 bits (the limits and ERANGE where the host's value does not fit).
TEST(LibcStdlib, ThirtyTwoBitReadingHoldsAtTheThirtyTwoBitLimits) {
  for (const char* text : kNumberTexts)
    for (int base : {0, 10, 16, 36}) {
      SCOPED_TRACE(std::string("\"") + text + "\" base " + std::to_string(base));
      const char* end;
      bool negative;
      uint32_t magnitude;
      auto o = libc_parse::parse<uint32_t>(text, &end, base, 0x80000000u, negative, magnitude);
      char* host_end;
      errno = 0;
      long long host = std::strtoll(text, &host_end, base);
      bool host_overflow = errno == ERANGE;
      EXPECT_EQ(end - text, host_end - text);
      bool overflow = o == libc_parse::Outcome::kOverflow || (!negative && magnitude > 0x7FFFFFFFu);
      EXPECT_EQ(overflow, host_overflow || host > INT32_MAX || host < INT32_MIN);
      if (!overflow) {
        EXPECT_EQ(negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude), host);
      }
    }
}

TEST(LibcStdlib, AbsoluteValuesAndDivisionsAsTheHosts) {
  for (int n : {0, 1, -1, 7, -7, INT_MAX, INT_MIN + 1}) EXPECT_EQ(dos_libc::abs(n), std::abs(n)) << n;
  for (long n : {0L, -5L, LONG_MAX, LONG_MIN + 1}) EXPECT_EQ(dos_libc::labs(n), std::labs(n)) << n;
  EXPECT_EQ(dos_libc::llabs(-9000000000LL), 9000000000LL);
  const int pairs[][2] = {{7, 2}, {-7, 2}, {7, -2}, {-7, -2}, {0, 5}, {INT_MAX, 3}, {INT_MIN, 7}, {1, INT_MIN}};
  for (auto& p : pairs) {
    dos_libc::div_t d = dos_libc::div(p[0], p[1]);
    std::div_t h = std::div(p[0], p[1]);
    EXPECT_EQ(d.quot, h.quot) << p[0] << " / " << p[1];
    EXPECT_EQ(d.rem, h.rem) << p[0] << " % " << p[1];
    dos_libc::ldiv_t ld = dos_libc::ldiv(p[0], p[1]);
    EXPECT_EQ(ld.quot, std::ldiv(p[0], p[1]).quot);
    EXPECT_EQ(ld.rem, std::ldiv(p[0], p[1]).rem);
  }
}

struct Record {
  int key;
  char tag[8];
};

int compare_ints(const void* a, const void* b) {
  int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  return (x > y) - (x < y);
}
int compare_bytes(const void* a, const void* b) {
  return *static_cast<const unsigned char*>(a) - *static_cast<const unsigned char*>(b);
}
int compare_records(const void* a, const void* b) {
  return compare_ints(&static_cast<const Record*>(a)->key, &static_cast<const Record*>(b)->key);
}

// Arrays in every order that matters to a sort (sorted, reversed, all equal, random with
// repeats), of elements of 1, 4 and 12 bytes: the host's sorted order, every element kept.
TEST(LibcStdlib, QsortSortsAsTheHostSorts) {
  std::mt19937 random(24);
  for (size_t n : {0u, 1u, 2u, 3u, 10u, 101u, 1000u}) {
    for (int order = 0; order < 4; ++order) {
      std::vector<int> v(n + 1);  // one more, so that no array is null; the sorts see n
      for (size_t i = 0; i < n; ++i)
        v[i] = order == 0 ? static_cast<int>(i) : order == 1 ? static_cast<int>(n - i) : order == 2 ? 5
                                                                                                   : static_cast<int>(random() % 50) - 25;
      std::vector<int> ours = v, host = v;
      dos_libc::qsort(ours.data(), n, sizeof(int), compare_ints);
      std::qsort(host.data(), n, sizeof(int), compare_ints);
      EXPECT_EQ(ours, host) << n << " order " << order;
      v.pop_back();
      host.pop_back();

      std::vector<unsigned char> bytes(v.begin(), v.end()), sorted_bytes = bytes;
      dos_libc::qsort(bytes.data(), n, 1, compare_bytes);
      std::sort(sorted_bytes.begin(), sorted_bytes.end());
      EXPECT_EQ(bytes, sorted_bytes);

      // Records: the tags must travel with their keys.
      std::vector<Record> records(n);
      for (size_t i = 0; i < n; ++i) {
        records[i].key = v[i];
        std::snprintf(records[i].tag, sizeof records[i].tag, "%d", v[i] * 3);
      }
      dos_libc::qsort(records.data(), n, sizeof(Record), compare_records);
      for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(records[i].key, host[i]);
        EXPECT_EQ(std::string(records[i].tag), std::to_string(host[i] * 3));
      }
    }
  }
}

TEST(LibcStdlib, BsearchFindsEveryKeyAndNoOther) {
  for (size_t n : {0u, 1u, 2u, 7u, 64u, 65u}) {
    std::vector<int> v(n + 1, -99);  // one more, so that no array is null; the searches see n
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int>(2 * i);  // the even numbers; the odd ones are missing
    for (int key = -2; key <= static_cast<int>(2 * n); ++key) {
      void* ours = dos_libc::bsearch(&key, v.data(), n, sizeof(int), compare_ints);
      void* host = std::bsearch(&key, v.data(), n, sizeof(int), compare_ints);
      EXPECT_EQ(ours, host) << n << " key " << key;
    }
  }
}

// rand as the standard has it: within 0 to RAND_MAX, one sequence per seed, srand(1) the one a
// program starts with; and numbers fit to play with: every bit varies, no short cycle.
TEST(LibcStdlib, RandRepeatsPerSeedAndCoversItsRange) {
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) first.push_back(dos_libc::rand());  // before any srand
  dos_libc::srand(1);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(dos_libc::rand(), first[i]) << i;
  dos_libc::srand(2);
  int same = 0;
  for (int i = 0; i < 1000; ++i) same += dos_libc::rand() == first[i];
  EXPECT_LT(same, 5);
  dos_libc::srand(12345);
  int ones = 0, low_ones = 0, top = 0;
  for (int i = 0; i < 10000; ++i) {
    int r = dos_libc::rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 2147483647);
    ones += __builtin_popcount(static_cast<unsigned>(r));
    low_ones += r & 1;
    top += r > 2147483647 / 2;
  }
  EXPECT_NEAR(ones / 10000.0, 15.5, 0.2);  // 31 bits, each set half the time
  EXPECT_NEAR(low_ones / 10000.0, 0.5, 0.03);
  EXPECT_NEAR(top / 10000.0, 0.5, 0.03);
}

TEST(LibcStdlib, GetenvFindsWholeNamesOnly) {
  static const char environment[] = "PATH=C:\\DOS\0COMSPEC=C:\\COMMAND.COM\0PA=short\0EMPTY=\0BLASTER=A220 I5\0";
  fake_dos::set_environment(environment);
  EXPECT_STREQ(dos_libc::getenv("PATH"), "C:\\DOS");
  EXPECT_STREQ(dos_libc::getenv("PA"), "short");
  EXPECT_STREQ(dos_libc::getenv("EMPTY"), "");
  EXPECT_STREQ(dos_libc::getenv("BLASTER"), "A220 I5");
  EXPECT_EQ(dos_libc::getenv("P"), nullptr);
  EXPECT_EQ(dos_libc::getenv("path"), nullptr);  // as written: DOS's SET writes capitals
  EXPECT_EQ(dos_libc::getenv("PATH=C"), nullptr);
  EXPECT_EQ(dos_libc::getenv(""), nullptr);
  fake_dos::set_environment(nullptr);
  EXPECT_EQ(dos_libc::getenv("PATH"), nullptr);
}

}  // namespace
