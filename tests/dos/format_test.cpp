// The DOS build's formatting held against the host C library's, case by case.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/libc/format.h"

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

// Every floating conversion on a table of values: exact ties (0.5, 2.5, 0.125) and values just
// off them (0.1, 69.9), carries through nines into a new digit and a new exponent, the switch
// between the fixed and the scientific form of %g at both ends, the largest and smallest
// normal and subnormal doubles, negative zero; with flags, widths and precisions up to the
// exact expansion of the binary value.
TEST(DosFormat, FloatingPointConversions) {
  const double values[] = {0.0,     -0.0,     1.0,     -1.0,    0.5,     1.5,       2.5,       -2.5,     0.125,
                           0.375,   69.9,     42.0,    0.1,     0.3,     1.0 / 3,   -2.0 / 3,  9.9999,   99.5,
                           999.9996, 0.95,    0.05,    1.234e-5, 1e-4,   9.99995e-5, 0.001234, 123456.0, 999999.5,
                           1234567.0, 1e15,   1e16,    1e21,    1e22,    1e23,      3.14159265358979, 2.718281828459045,
                           DBL_MAX, -DBL_MAX, DBL_MIN, 4.9406564584124654e-324, 1e-300, 1e300, 5e-7, 0.0625,
                           1e100, 9.5, 8.5, 0.45, 1e-10};
  const char* formats[] = {"%f",     "%.0f",   "%.1f",    "%.2f",    "%.3f",    "%.10f",    "%.17f",  "%.60f",
                           "%#.0f",  "%e",     "%.0e",    "%.1e",    "%.3e",    "%.16e",    "%.30e",  "%#.0e",
                           "%E",     "%g",     "%.0g",    "%.1g",    "%.2g",    "%.3g",     "%.10g",  "%.17g",
                           "%.30g",  "%#g",    "%#.3g",   "%#.0g",   "%G",      "%F",       "%12.4f", "%-12.4f|",
                           "%012.4f", "%+f",   "% f",     "%+012.3e", "%-+15.6g|", "%015g", "% .3e",  "%+.0f",
                           "%#012.0f", "%lf",  "%-8.2E|", "%+#10.4G"};
  // Where the host's C library is wrong: with '#', %g keeps its trailing zeros, and a value that
  // rounds up into the next power of ten has P - 1 of them after the point in the scientific
  // form; the host's drops them there ("1.e+03").
  struct Deviation {
    const char* format;
    double value;
    const char* standard;
  };
  const Deviation deviations[] = {{"%#.3g", 999.9996, "8:1.00e+03"}, {"%#g", 999999.5, "11:1.00000e+06"}};
  for (double v : values)
    for (const char* f : formats) {
      const Deviation* known = nullptr;
      for (const Deviation& d : deviations)
        if (std::string(f) == d.format && v == d.value) known = &d;
      if (known != nullptr)
        EXPECT_EQ(ours(256, f, v), known->standard) << f << " of " << v << ", the host: " << host(256, f, v);
      else
        EXPECT_SAME(256, f, v) << f << " of " << v;
    }
}

// Doubles of every exponent, and short decimals scaled by powers of ten, each with a random
// conversion, flags, width and precision; the generator's seed is fixed.
TEST(DosFormat, RandomDoublesAsTheHostPrintsThem) {
  std::mt19937_64 random(12345);
  const char* flags[] = {"", "-", "+", " ", "0", "#", "+#", "-0"};
  int differ = 0;
  for (int i = 0; i < 20000; ++i) {
    double v;
    if (i % 3 == 0) {
      v = static_cast<double>(random() % 100000) / static_cast<double>(1 + random() % 1000) * std::pow(10.0, static_cast<int>(random() % 40) - 20);
    } else {
      uint64_t bits = random();
      std::memcpy(&v, &bits, sizeof v);
    }
    char format[32];
    std::snprintf(format, sizeof format, "%%%s%d.%d%c", flags[random() % 8], static_cast<int>(random() % 30),
                  static_cast<int>(random() % 25), "fFeEgG"[random() % 6]);
    std::string a = ours(256, format, v), b = host(256, format, v);
    if (a != b && ++differ <= 5) ADD_FAILURE() << format << " of " << v << ": " << a << ", the host " << b;
  }
  EXPECT_EQ(differ, 0);
}

TEST(DosFormat, InfinitiesAndNotANumber) {
  const double values[] = {INFINITY, -INFINITY, NAN, -NAN};
  const char* formats[] = {"%f", "%F", "%e", "%E", "%g", "%G", "%10f|", "%-10e|", "%010g|", "%+f", "% F", "%.3f", "%#g"};
  for (double v : values)
    for (const char* f : formats) EXPECT_SAME(256, f, v) << f << " of " << v;
}

TEST(DosFormat, FloatsAmongOtherArguments) {
  EXPECT_SAME(256, "%5.1f fps, frame %d", 69.9, 42);
  EXPECT_SAME(256, "%*.*f|%-*.*e|%d", 10, 3, 2.0 / 3, 12, 2, -1234.5, 7);
  EXPECT_SAME(256, "%Lf %Le %Lg %d", 1.5L, -0.125L, 100000.0L, 9);  // values a double holds exactly
  EXPECT_SAME(12, "%f %f", 3.25, 0.5);  // cut to the buffer, the whole length counted
  EXPECT_SAME(256, "%.300f", 1e-300);   // past the buffer
}

// What the formatter does not convert shows as it stands, and takes the argument of its type.
TEST(DosFormat, ConversionsItCannotDoKeepTheLaterArguments) {
  int written = -1;
  EXPECT_EQ(ours(256, "%a|%d", 1.5, 42), "5:%a|42");
  EXPECT_EQ(ours(256, "%.3La|%d", 1.5L, 42), "8:%.3La|42");
  EXPECT_EQ(ours(256, "%n|%d", &written, 7), "4:%n|7");
  EXPECT_EQ(written, -1);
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

namespace {

struct Pieces {
  std::string text;
  int count = 0;
};

void collect(void* context, const char* text, size_t n) {
  auto* p = static_cast<Pieces*>(context);
  p->text.append(text, n);
  ++p->count;
}

std::string host_text(const char* format, ...) {
  std::vector<char> buffer(4096);
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  return std::string(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

int streamed(Pieces& p, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = format_to(collect, &p, format, args);
  va_end(args);
  return n;
}

// printf's way out: the same text as into a buffer, however long, handed on in pieces.
TEST(DosFormat, StreamedTextIsTheBufferedTextInPieces) {
  std::string long_text(1000, 'x');
  Pieces p;
  int n = streamed(p, "%s|%8d|%-300s|%#x|%.2f", long_text.c_str(), -70, "left", 0xBEEFu, 2.5);
  EXPECT_EQ(p.text, host_text("%s|%8d|%-300s|%#x|%.2f", long_text.c_str(), -70, "left", 0xBEEFu, 2.5));
  EXPECT_EQ(n, static_cast<int>(p.text.size()));
  EXPECT_GT(p.count, 5);
  Pieces none;
  EXPECT_EQ(streamed(none, "%s", ""), 0);
  EXPECT_EQ(none.count, 0) << "nothing to hand on, no call";
}

}  // namespace
