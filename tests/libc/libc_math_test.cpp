// The DOS C library's math.h on the x87 held against the host's C library: the same result to
// the bit for the exact functions, within one unit of the last place for the others, the same
// special values and the same errno.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/libc/include/errno.h"
#include "platform/libc/include/math.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// The distance in representable doubles; NaN is 0 from NaN and far from everything else.
int64_t ulps(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
  if (a == b) return std::signbit(a) == std::signbit(b) ? 0 : 1;  // +0 and -0 are one apart
  auto ordered = [](double x) {
    int64_t i;
    std::memcpy(&i, &x, sizeof i);
    return i < 0 ? INT64_MIN - i : i;
  };
  int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

struct Check {
  double (*ours)(double);
  double (*host)(double);
  const char* name;
  int64_t tolerance;
};

// Values every function is asked about: zeros of both signs, both infinities, NaN, the
// smallest and largest doubles, exact halves, the multiples of pi and pi/2 where argument
// reduction counts, and ordinary values.
const double kValues[] = {0.0,     -0.0,   kInf,     -kInf,      kNan,   1.0,    -1.0,  0.5,     -0.5,   1.5,
                          2.5,     -2.5,   0.49999999999999994, 3.0, 10.0,  1e-300, 4.9406564584124654e-324,
                          DBL_MIN, DBL_MAX, -DBL_MAX, M_PI,   -M_PI,  M_PI / 2, M_PI / 4, 2 * M_PI, 100 * M_PI,
                          1e6,     1e9,    2147483647.0, 0.1,  0.7,    0.9999999, 1.0000001, 2.0,   709.78, 709.79,
                          -745.2,  -745.1, 1e-10,   123.456, -3.75,  4503599627370495.5, 4503599627370497.0, 1e22,
                          355.0,   -1e-5,  0.25};

TEST(LibcMath, EachFunctionWithinItsToleranceOfTheHosts) {
  const Check checks[] = {
      {dos_libc::sqrt, std::sqrt, "sqrt", 0},   {dos_libc::floor, std::floor, "floor", 0},
      {dos_libc::ceil, std::ceil, "ceil", 0},   {dos_libc::trunc, std::trunc, "trunc", 0},
      {dos_libc::round, std::round, "round", 0}, {dos_libc::fabs, std::fabs, "fabs", 0},
      {dos_libc::sin, std::sin, "sin", 1},      {dos_libc::cos, std::cos, "cos", 1},
      {dos_libc::tan, std::tan, "tan", 1},      {dos_libc::asin, std::asin, "asin", 1},
      {dos_libc::acos, std::acos, "acos", 1},   {dos_libc::atan, std::atan, "atan", 1},
      {dos_libc::exp, std::exp, "exp", 1},      {dos_libc::log, std::log, "log", 1},
      {dos_libc::log10, std::log10, "log10", 1},
  };
  for (const Check& c : checks)
    for (double x : kValues) {
      // Past 2^31 the x87 reduces a trigonometric argument by its own pi: only its size counts.
      bool trigonometric = std::strcmp(c.name, "sin") == 0 || std::strcmp(c.name, "cos") == 0 || std::strcmp(c.name, "tan") == 0;
      bool reduced_by_the_x87 = trigonometric && std::fabs(x) >= 2147483648.0 && std::isfinite(x);
      if (reduced_by_the_x87) continue;
      dos_libc::_libc_errno = 0;
      errno = 0;
      double ours = c.ours(x);
      double host = c.host(x);
      EXPECT_LE(ulps(ours, host), c.tolerance) << c.name << "(" << x << ") = " << ours << ", the host's " << host;
      EXPECT_EQ(dos_libc::_libc_errno, errno) << c.name << "(" << x << ")";
    }
}

// The trigonometric functions past 2^31: a value of the right size, still.
TEST(LibcMath, HugeTrigonometricArgumentsKeepTheirRange) {
  for (double x : {1e10, -1e15, 1e22, DBL_MAX}) {
    EXPECT_LE(std::fabs(dos_libc::sin(x)), 1.0) << x;
    EXPECT_LE(std::fabs(dos_libc::cos(x)), 1.0) << x;
  }
}

TEST(LibcMath, TwoArgumentFunctionsAsTheHosts) {
  const double values[] = {0.0, -0.0, kInf, -kInf, kNan, 1.0, -1.0, 2.0, -2.0, 0.5, -0.5, 3.0, -3.0,
                           10.0, 1e-300, 1e300, 7.5, -7.5, 0.1, 1024.0, -1075.0, 1e-5, 2.5};
  for (double x : values)
    for (double y : values) {
      SCOPED_TRACE(::testing::Message() << "(" << x << ", " << y << ")");
      dos_libc::_libc_errno = 0;
      errno = 0;
      EXPECT_LE(ulps(dos_libc::atan2(x, y), std::atan2(x, y)), 1) << "atan2";
      EXPECT_EQ(ulps(dos_libc::fmod(x, y), std::fmod(x, y)), 0) << "fmod";
      EXPECT_EQ(dos_libc::_libc_errno, errno) << "atan2, fmod";
      dos_libc::_libc_errno = 0;
      errno = 0;
      double ours = dos_libc::pow(x, y), host = std::pow(x, y);
      EXPECT_LE(ulps(ours, host), 1) << "pow = " << ours << ", the host's " << host;
      EXPECT_EQ(dos_libc::_libc_errno, errno) << "pow";
    }
  EXPECT_EQ(dos_libc::pow(2.0, 10.0), 1024.0);
  EXPECT_EQ(dos_libc::pow(10.0, 2.0), 100.0);
  EXPECT_EQ(dos_libc::pow(-2.0, 3.0), -8.0);
  EXPECT_EQ(dos_libc::fmod(1e300, 3.0), std::fmod(1e300, 3.0));  // many steps of fprem
}

// The rounding functions leave the program's rounding direction as it was.
TEST(LibcMath, RoundingLeavesTheControlWordAlone) {
  uint16_t before, after;
  asm volatile("fnstcw %0" : "=m"(before));
  dos_libc::floor(2.5);
  dos_libc::ceil(2.5);
  dos_libc::trunc(-2.5);
  dos_libc::round(2.5);
  dos_libc::sqrt(2.0);
  asm volatile("fnstcw %0" : "=m"(after));
  EXPECT_EQ(before, after);
}

}  // namespace
