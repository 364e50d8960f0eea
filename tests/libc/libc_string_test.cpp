// The DOS C library's string.h and ctype.h held against the host's, case by case.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/libc/include/ctype.h"
#include "platform/libc/include/string.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// Each comparison of two strings gives the host's sign, with and without a length limit.
TEST(LibcString, ComparisonsHaveTheHostsSign) {
  const char* texts[] = {"", "a", "b", "ab", "abc", "abd", "A", "\x80", "\xff", "a\x80", "abc\0x", "zz"};
  for (const char* a : texts)
    for (const char* b : texts) {
      SCOPED_TRACE(std::string("\"") + a + "\" \"" + b + "\"");
      EXPECT_EQ(sign(dos_libc::strcmp(a, b)), sign(std::strcmp(a, b)));
      EXPECT_EQ(sign(dos_libc::strcoll(a, b)), sign(std::strcmp(a, b)));
      for (size_t n : {0u, 1u, 2u, 5u}) EXPECT_EQ(sign(dos_libc::strncmp(a, b, n)), sign(std::strncmp(a, b, n))) << n;
      size_t la = std::strlen(a) + 1, lb = std::strlen(b) + 1, n = la < lb ? la : lb;
      EXPECT_EQ(sign(dos_libc::memcmp(a, b, n)), sign(std::memcmp(a, b, n)));
    }
}

// Copies and joins into buffers filled beforehand, so that a byte written past where the host
// stops, or a missing zero, shows.
TEST(LibcString, CopiesWriteWhatTheHostsWrite) {
  struct Case {
    const char* dst;
    const char* src;
    size_t n;
  };
  const Case cases[] = {{"", "", 0}, {"", "abc", 2}, {"xy", "abc", 3}, {"xy", "abc", 5}, {"hello", "", 4}, {"a", "bcdefgh", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dst) + " " + c.src + " " + std::to_string(c.n));
    auto run = [&](auto op) {
      std::vector<char> ours(32, '#'), host(32, '#');
      std::strcpy(ours.data(), c.dst);
      std::strcpy(host.data(), c.dst);
      op(ours.data(), host.data());
      EXPECT_EQ(ours, host);
    };
    run([&](char* o, char* h) {
      EXPECT_EQ(dos_libc::strcpy(o, c.src), o);
      std::strcpy(h, c.src);
    });
    run([&](char* o, char* h) {
      EXPECT_EQ(dos_libc::strncpy(o, c.src, c.n), o);
      std::strncpy(h, c.src, c.n);
    });
    run([&](char* o, char* h) {
      EXPECT_EQ(dos_libc::strcat(o, c.src), o);
      std::strcat(h, c.src);
    });
    run([&](char* o, char* h) {
      EXPECT_EQ(dos_libc::strncat(o, c.src, c.n), o);
      std::strncat(h, c.src, c.n);
    });
    run([&](char* o, char* h) {
      size_t ours = dos_libc::strxfrm(o, c.src, c.n);
      EXPECT_EQ(ours, std::strxfrm(h, c.src, c.n));
    });
    run([&](char* o, char* h) {
      dos_libc::memset(o, 'z', c.n);
      std::memset(h, 'z', c.n);
    });
  }
}

// memmove both ways across an overlap, and memcpy, on every shift of a short run.
TEST(LibcString, MovesAcrossOverlaps) {
  for (int from = 0; from < 8; ++from)
    for (int to = 0; to < 8; ++to)
      for (size_t n : {0u, 1u, 5u, 9u}) {
        char ours[24], host[24];
        for (int i = 0; i < 24; ++i) ours[i] = host[i] = static_cast<char>('a' + i);
        dos_libc::memmove(ours + to, ours + from, n);
        std::memmove(host + to, host + from, n);
        EXPECT_EQ(std::string(ours, 24), std::string(host, 24)) << from << " " << to << " " << n;
      }
  char a[16] = "0123456789", b[16] = {};
  EXPECT_EQ(dos_libc::memcpy(b, a, 11), b);
  EXPECT_STREQ(b, a);
}

// Searches: the same place, or none, as the host finds; the terminating zero counts as a
// character of the string for strchr and strrchr.
TEST(LibcString, SearchesFindTheHostsPlace) {
  const char* s = "hello, world: a small test; of searches";
  auto at = [&](const char* p) { return p == nullptr ? -1 : static_cast<int>(p - s); };
  for (int c : {int{'h'}, int{'o'}, int{'s'}, int{':'}, int{'z'}, 0, 'l' + 256})
    EXPECT_EQ(at(dos_libc::strchr(s, c)), at(std::strchr(s, c))) << c;
  for (int c : {int{'h'}, int{'o'}, int{'s'}, int{':'}, int{'z'}, 0}) EXPECT_EQ(at(dos_libc::strrchr(s, c)), at(std::strrchr(s, c))) << c;
  for (int c : {int{'h'}, int{'w'}, int{'q'}, 0})
    for (size_t n : {0u, 5u, 40u})
      EXPECT_EQ(at(static_cast<const char*>(dos_libc::memchr(s, c, n))), at(static_cast<const char*>(std::memchr(s, c, n))))
          << c << " " << n;
  for (const char* needle : {"", "h", "world", "searches", "searchesx", "of s", "zz", "test;"})
    EXPECT_EQ(at(dos_libc::strstr(s, needle)), at(std::strstr(s, needle))) << needle;
  const char* empty = "";
  EXPECT_EQ(dos_libc::strstr(empty, ""), empty);
  for (const char* set : {"", "h", "leh", "abcdefghijklmnopqrstuvwxyz", ",:;", "xyz"}) {
    EXPECT_EQ(dos_libc::strspn(s, set), std::strspn(s, set)) << set;
    EXPECT_EQ(dos_libc::strcspn(s, set), std::strcspn(s, set)) << set;
    EXPECT_EQ(at(dos_libc::strpbrk(s, set)), at(std::strpbrk(s, set))) << set;
  }
  EXPECT_EQ(dos_libc::strlen(s), std::strlen(s));
  EXPECT_EQ(dos_libc::strlen(""), 0u);
}

// strtok's pieces, one call after another, for runs of separators at either end and between.
TEST(LibcString, TokensComeOutAsTheHostsDo) {
  const char* lines[] = {"a b c", "  lead and trail  ", ",,a,,b,,", "", ",,,", "one", "x,tail,"};
  for (const char* line : lines) {
    char ours[64], host[64];
    std::strcpy(ours, line);
    std::strcpy(host, line);
    std::vector<std::string> a, b;
    for (char* t = dos_libc::strtok(ours, " ,"); t != nullptr; t = dos_libc::strtok(nullptr, " ,")) a.push_back(t);
    for (char* t = std::strtok(host, " ,"); t != nullptr; t = std::strtok(nullptr, " ,")) b.push_back(t);
    EXPECT_EQ(a, b) << line;
    EXPECT_EQ(dos_libc::strtok(nullptr, " ,"), nullptr);  // nothing left after the end
  }
}

TEST(LibcString, ErrorTextsAreTheHosts) {
  for (int e : {0, ENOENT, ENOMEM, EACCES, EINVAL, EDOM, ERANGE, 9999, -4})
    EXPECT_STREQ(dos_libc::strerror(e), std::strerror(e)) << e;
}

// Every value a character class may be asked about, in the C locale.
TEST(LibcCtype, EveryValueInTheHostsClasses) {
  for (int c = -1; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(dos_libc::isalnum(c) != 0, std::isalnum(c) != 0);
    EXPECT_EQ(dos_libc::isalpha(c) != 0, std::isalpha(c) != 0);
    EXPECT_EQ(dos_libc::isblank(c) != 0, std::isblank(c) != 0);
    EXPECT_EQ(dos_libc::iscntrl(c) != 0, std::iscntrl(c) != 0);
    EXPECT_EQ(dos_libc::isdigit(c) != 0, std::isdigit(c) != 0);
    EXPECT_EQ(dos_libc::isgraph(c) != 0, std::isgraph(c) != 0);
    EXPECT_EQ(dos_libc::islower(c) != 0, std::islower(c) != 0);
    EXPECT_EQ(dos_libc::isprint(c) != 0, std::isprint(c) != 0);
    EXPECT_EQ(dos_libc::ispunct(c) != 0, std::ispunct(c) != 0);
    EXPECT_EQ(dos_libc::isspace(c) != 0, std::isspace(c) != 0);
    EXPECT_EQ(dos_libc::isupper(c) != 0, std::isupper(c) != 0);
    EXPECT_EQ(dos_libc::isxdigit(c) != 0, std::isxdigit(c) != 0);
    EXPECT_EQ(dos_libc::tolower(c), std::tolower(c));
    EXPECT_EQ(dos_libc::toupper(c), std::toupper(c));
  }
}

}  // namespace
