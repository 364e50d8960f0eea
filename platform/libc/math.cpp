// Mathematics of math.h on the x87, in its 64-bit extended precision and rounded to double at
// the end. The x87's own instructions do the work (fsqrt, fsin, fcos, fptan, fpatan, fyl2x,
// f2xm1, fscale, fprem, frndint); what they leave to software is here: reducing a trigonometric
// argument by a π/2 known to 160 bits (the x87's own 66-bit π would lose every digit of sin(x)
// near a multiple of π), the split of an exponent into its integer and fraction, the special
// values and the errors the host's C library reports.
#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdint.h>

namespace {

using Extended = long double;

// ---- The x87's instructions ----------------------------------------------------------------

// The control word's rounding field (bits 10 and 11) and precision field (bits 8 and 9).
constexpr uint16_t kRoundingField = 0x0C00;
constexpr uint16_t kRoundDown = 0x0400, kRoundUp = 0x0800, kRoundToZero = 0x0C00;
constexpr uint16_t kPrecisionField = 0x0300, kDoublePrecision = 0x0200;

uint16_t control_word() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void set_control_word(uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }

// frndint in the rounding direction given; the program's own direction is back afterwards.
Extended round_integer(Extended x, uint16_t direction) {
  uint16_t saved = control_word();
  set_control_word(static_cast<uint16_t>((saved & ~kRoundingField) | direction));
  asm volatile("frndint" : "+t"(x));
  set_control_word(saved);
  return x;
}

Extended nearest_integer(Extended x) {  // the x87's own direction: to nearest, ties to even
  asm("frndint" : "+t"(x));
  return x;
}

Extended log2_times(Extended x, Extended y) {  // y * log2(x)
  Extended r;
  asm("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
  return r;
}

Extended arc_tangent(Extended y, Extended x) {  // atan2(y, x), by quadrant
  Extended r;
  asm("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
  return r;
}

Extended sine(Extended x) {
  asm("fsin" : "+t"(x));
  return x;
}

Extended cosine(Extended x) {
  asm("fcos" : "+t"(x));
  return x;
}

Extended tangent(Extended x) {
  asm("fptan\n\tfstp %%st(0)" : "+t"(x));  // fptan pushes a 1 after the tangent
  return x;
}

Extended square_root(Extended x) {
  asm("fsqrt" : "+t"(x));
  return x;
}

Extended absolute(Extended x) {
  asm("fabs" : "+t"(x));
  return x;
}

constexpr Extended kLn2 = 0x1.62e42fefa39ef358p-1L;
constexpr Extended kLog10Of2 = 0x1.34413509f79fef32p-2L;
constexpr Extended kLog2OfE = 0x1.71547652b82fe178p+0L;

// 2^t, for |t| up to a little past the range of doubles: 2^n * 2^f with n the nearest integer
// and |f| <= 1/2, where f2xm1 is exact to the last bit.
Extended exp2_extended(Extended t) {
  Extended n = nearest_integer(t);
  Extended f = t - n;
  asm("f2xm1" : "+t"(f));
  Extended r;
  asm("fscale" : "=t"(r) : "0"(f + 1), "u"(n));
  return r;
}

// ---- Trigonometric arguments ------------------------------------------------------------

// π/2 in four parts, each with few enough bits that k times it is exact for |k| < 2^31.
constexpr Extended kHalfPi1 = 0x1.921fb544p+0L;
constexpr Extended kHalfPi2 = 0x1.0b4611a6p-34L;
constexpr Extended kHalfPi3 = 0x1.3198a2ep-69L;
constexpr Extended kHalfPi4 = 0x1.b839a252049c1114p-104L;
constexpr Extended kTwoOverPi = 0x1.45f306dc9c882a54p-1L;
constexpr Extended kTwoPiOfTheX87 = 0x1.921fb54442d1846ap+2L;  // 2 fldpi
constexpr double kLargestReduced = 0x1p31;

// x = k π/2 + r with |r| <= about π/4; the quadrant is k mod 4. Past 2^31 the x87 reduces by
// itself (fprem1 by its own 2π, which fsin and fcos would refuse to do past 2^63): the result
// keeps its size but not its digits.
Extended reduce(double x, int& quadrant) {
  if (!(fabs(x) < kLargestReduced)) {
    quadrant = 0;
    Extended r;
    asm("1:\n\t"
        "fprem1\n\t"
        "fnstsw %%ax\n\t"
        "testb $4, %%ah\n\t"
        "jnz 1b"
        : "=t"(r)
        : "0"(static_cast<Extended>(x)), "u"(kTwoPiOfTheX87)
        : "eax", "cc");
    return r;
  }
  Extended k = nearest_integer(x * kTwoOverPi);
  quadrant = static_cast<int>(static_cast<int32_t>(k) & 3);
  Extended r = static_cast<Extended>(x) - k * kHalfPi1;
  r -= k * kHalfPi2;
  r -= k * kHalfPi3;
  r -= k * kHalfPi4;
  return r;
}

double domain_error() {
  errno = EDOM;
  return static_cast<double>(__builtin_nanl(""));
}

// A finite argument whose result is out of the range of doubles, too large or so small that
// it is 0: ERANGE, as the host says it (a result among the subnormal numbers is not an error
// there).
double checked_range(double r) {
  if (_libc_isinf(r) || r == 0) errno = ERANGE;
  return r;
}

bool is_integer(double y) { return trunc(y) == y; }
bool is_odd_integer(double y) { return fabs(y) < 0x1p53 && is_integer(y) && fmod(y, 2.0) != 0; }

}  // namespace

_LIBC_BEGIN

// Rounded once, to double precision: the control word's precision field set to 53 bits for the
// square root, so that no extended result is rounded a second time.
double sqrt(double x) {
  if (x < 0) return domain_error();
  Extended v = x;
  uint16_t saved = control_word();
  set_control_word(static_cast<uint16_t>((saved & ~kPrecisionField) | kDoublePrecision));
  asm volatile("fsqrt" : "+t"(v));
  set_control_word(saved);
  return static_cast<double>(v);
}

double sin(double x) {
  if (_libc_isinf(x)) return domain_error();
  int q;
  Extended r = reduce(x, q);
  Extended v = q & 1 ? cosine(r) : sine(r);
  return static_cast<double>(q & 2 ? -v : v);
}

double cos(double x) {
  if (_libc_isinf(x)) return domain_error();
  int q;
  Extended r = reduce(x, q);
  Extended v = q & 1 ? sine(r) : cosine(r);
  return static_cast<double>((q + 1) & 2 ? -v : v);
}

double tan(double x) {
  if (_libc_isinf(x)) return domain_error();
  int q;
  Extended r = reduce(x, q);
  Extended t = tangent(r);
  return static_cast<double>(q & 1 ? -1 / t : t);
}

// asin and acos through the arc tangent of the two legs, (1 - x)(1 + x) being exact here.
double asin(double x) {
  if (fabs(x) > 1) return domain_error();
  return static_cast<double>(arc_tangent(x, square_root((1 - static_cast<Extended>(x)) * (1 + static_cast<Extended>(x)))));
}

double acos(double x) {
  if (fabs(x) > 1) return domain_error();
  return static_cast<double>(arc_tangent(square_root((1 - static_cast<Extended>(x)) * (1 + static_cast<Extended>(x))), x));
}

double atan(double x) { return static_cast<double>(arc_tangent(x, 1)); }

// A quotient so small that the angle is 0 is a range error, as the host has it.
double atan2(double y, double x) {
  double r = static_cast<double>(arc_tangent(y, x));
  if (r == 0 && y != 0 && _libc_isfinite(x)) errno = ERANGE;
  return r;
}

double exp(double x) {
  if (_libc_isnan(x)) return x;
  if (_libc_isinf(x)) return x > 0 ? x : 0;
  Extended t = x * kLog2OfE;
  if (t > 1100) t = 1100;  // far enough out to give infinity or zero, and no further
  if (t < -1100) t = -1100;
  return checked_range(static_cast<double>(exp2_extended(t)));
}

double log(double x) {
  if (x < 0) return domain_error();
  if (x == 0) {
    errno = ERANGE;
    return -HUGE_VAL;
  }
  return static_cast<double>(log2_times(x, kLn2));
}

double log10(double x) {
  if (x < 0) return domain_error();
  if (x == 0) {
    errno = ERANGE;
    return -HUGE_VAL;
  }
  return static_cast<double>(log2_times(x, kLog10Of2));
}

double pow(double x, double y) {
  if (y == 0 || x == 1) return 1;  // even for a NaN in the other argument
  if (_libc_isnan(x) || _libc_isnan(y)) return x + y;
  bool odd = is_odd_integer(y);
  if (x == 0) {
    if (y > 0) return odd ? x : 0.0;
    if (!_libc_isinf(y)) errno = ERANGE;  // a pole
    return odd ? (__builtin_signbit(x) ? -HUGE_VAL : HUGE_VAL) : HUGE_VAL;
  }
  if (_libc_isinf(y)) {
    double a = fabs(x);
    if (a == 1) return 1;
    return (a > 1) == (y > 0) ? HUGE_VAL : 0.0;
  }
  if (_libc_isinf(x)) {
    double magnitude = y > 0 ? HUGE_VAL : 0.0;
    return x < 0 && odd ? -magnitude : magnitude;
  }
  if (x < 0 && !is_integer(y)) return domain_error();
  Extended t = log2_times(absolute(x), y);
  if (t > 1100) t = 1100;
  if (t < -1100) t = -1100;
  Extended r = exp2_extended(t);
  return checked_range(static_cast<double>(x < 0 && odd ? -r : r));
}

double floor(double x) { return static_cast<double>(round_integer(x, kRoundDown)); }
double ceil(double x) { return static_cast<double>(round_integer(x, kRoundUp)); }
double trunc(double x) { return static_cast<double>(round_integer(x, kRoundToZero)); }

// Halfway cases away from zero. |x| + 1/2 is exact in extended precision for every double
// below 2^52; from there on every double is an integer already.
double round(double x) {
  if (!(fabs(x) < 0x1p52)) return x;
  Extended r = round_integer(absolute(x) + 0.5L, kRoundDown);
  return static_cast<double>(__builtin_signbit(x) ? -r : r);
}

double fabs(double x) { return static_cast<double>(absolute(x)); }

// fprem until it reports the reduction complete (C2 clear): the exact remainder, with the sign
// of x.
double fmod(double x, double y) {
  if (_libc_isnan(x) || _libc_isnan(y)) return x + y;
  if (_libc_isinf(x) || y == 0) return domain_error();
  if (_libc_isinf(y)) return x;
  Extended r;
  asm("1:\n\t"
      "fprem\n\t"
      "fnstsw %%ax\n\t"
      "testb $4, %%ah\n\t"
      "jnz 1b"
      : "=t"(r)
      : "0"(static_cast<Extended>(x)), "u"(static_cast<Extended>(y))
      : "eax", "cc");
  return static_cast<double>(r);
}

_LIBC_END
