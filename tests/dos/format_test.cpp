// The DOS build's formatting held against the host C library's, case by case.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/dos/format.h"

namespace {

std::string ours(size_t size, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = format_into(buffer, size, format, args);
  va_end(args);
  return std::to_string(n) + ":" + (size == 0 ? std::string("") : std::string(buffer));
}

std::string host(size_t size, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return std::to_string(n) + ":" + (size == 0 ? std::string("") : std::string(buffer));
}

#define EXPECT_SAME(size, ...) EXPECT_EQ(ours(size, __VA_ARGS__), host(size, __VA_ARGS__))

TEST(DosFormat, ReportAndIntegerConversions) {
  EXPECT_SAME(256, "%8d vsyncs/s\n%8d clicks/vsync", 70, 17024);
  EXPECT_SAME(256, "%8d|%-8d|%08d|%+d|% d|%d", -70, -70, -70, 5, 5, 0);
  EXPECT_SAME(256, "%d %d %i", INT_MIN, INT_MAX, -1);
  EXPECT_SAME(256, "%u %u %o %#o %#o", 0u, UINT_MAX, 8u, 8u, 0u);
  EXPECT_SAME(256, "%x %X %#x %#X %#x %04x %-6x|", 0xBEEFu, 0xBEEFu, 255u, 255u, 0u, 0xAu, 0xAu);
  EXPECT_SAME(256, "%.3d %.0d|%5.0d|%.0x|%8.4d|%-8.4d|%08.3d", 7, 0, 0, 0u, -12, 12, 5);
  EXPECT_SAME(256, "%*d|%-*d|%*d|%.*d", 6, 42, 6, 42, -6, 42, 4, 3);
  EXPECT_SAME(256, "%hhd %hhu %hd %hu", 300, 300, 70000, 70000);
  EXPECT_SAME(256, "%ld %lu %lx", -123456789L, 4000000000UL, 0xDEADBEEFUL);
  EXPECT_SAME(256, "%lld %llu %llx %lld", -9007199254740993LL, 18446744073709551615ULL, 0x123456789ABCDEFULL, LLONG_MIN);
  EXPECT_SAME(256, "%zu %td %jd", static_cast<size_t>(65535), static_cast<ptrdiff_t>(-3), static_cast<intmax_t>(1) << 40);
}

TEST(DosFormat, CharactersStringsAndPercent) {
  EXPECT_SAME(256, "[%c][%3c][%-3c]", 'A', 'B', 'C');
  EXPECT_SAME(256, "[%s][%8s][%-8s][%.2s][%8.3s]", "mode", "mode", "mode", "mode", "mode");
  EXPECT_SAME(256, "100%% %s", "");
}

TEST(DosFormat, TruncatesToTheBufferAndCountsTheWhole) {
  EXPECT_SAME(8, "%8d vsyncs/s", 70);
  EXPECT_SAME(1, "%d", 12345);
  EXPECT_SAME(0, "%d", 12345);
  EXPECT_SAME(6, "%s", "exactly6");
}

}  // namespace

namespace {

// Widths past any buffer (a format from outside, say) are held at 32,767 instead of overflowing.
TEST(DosFormat, HoldsHugeWidthsAndPrecisions) {
  EXPECT_EQ(ours(8, "%99999999999d", 7), "32767:       ");
  EXPECT_EQ(ours(8, "%.99999999999d", 7), "32767:0000000");
  EXPECT_EQ(ours(8, "%*d", INT_MIN, 7), "32767:7      ");
}

}  // namespace
