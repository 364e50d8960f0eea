// Mathematics of the DOS C library on the x87 (a 387 or later: fsin, fcos and fptan; every 486DX
// has one). Each function gives the double nearest the x87's result, which is the correctly
// rounded value or one unit of the last place from it; sqrt, floor, ceil, trunc, round, fabs
// and fmod are exact. Domain and range errors give the host's values and set errno (EDOM,
// ERANGE) as the host's C library does.
#pragma once

#include <_libc.h>

_LIBC_BEGIN

double sqrt(double x);
double sin(double x);
double cos(double x);
double tan(double x);
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);
double exp(double x);
double log(double x);
double log10(double x);
double pow(double x, double y);
double floor(double x);
double ceil(double x);
double trunc(double x);
double round(double x);
double fabs(double x);
double fmod(double x, double y);

_LIBC_END

// The classes of a value by its bits, as a double (a float or long double argument converted,
// which keeps its class but for a long double too large for a double): not by comparing it
// with itself, which an x87 emulation may get wrong (DOSBox 0.74 takes a NaN as greater than
// every number).
static inline unsigned long long _libc_bits(double x) {
  unsigned long long bits;
  __builtin_memcpy(&bits, &x, sizeof bits);
  return bits;
}
static inline int _libc_isnan(double x) { return (_libc_bits(x) & 0x7FFFFFFFFFFFFFFFULL) > 0x7FF0000000000000ULL; }
static inline int _libc_isinf(double x) {
  unsigned long long bits = _libc_bits(x);
  return (bits & 0x7FFFFFFFFFFFFFFFULL) != 0x7FF0000000000000ULL ? 0 : (bits >> 63) ? -1 : 1;
}
static inline int _libc_isfinite(double x) { return (_libc_bits(x) & 0x7FF0000000000000ULL) != 0x7FF0000000000000ULL; }

#if !defined(MX_LIBC_UNDER_TEST) || !defined(HUGE_VAL)  // the host's own, beside it in the tests
#define HUGE_VAL (__builtin_huge_val())
#define INFINITY (__builtin_inff())
#define NAN (__builtin_nanf(""))
#define M_PI 3.14159265358979323846
#define M_E 2.7182818284590452354
#define isnan(x) _libc_isnan(x)
#define isinf(x) _libc_isinf(x)
#define isfinite(x) _libc_isfinite(x)
#define signbit(x) __builtin_signbit(x)
#endif
