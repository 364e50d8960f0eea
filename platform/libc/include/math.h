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

#if !defined(MX_LIBC_UNDER_TEST) || !defined(HUGE_VAL)  // the host's own, beside it in the tests
#define HUGE_VAL (__builtin_huge_val())
#define INFINITY (__builtin_inff())
#define NAN (__builtin_nanf(""))
#define M_PI 3.14159265358979323846
#define M_E 2.7182818284590452354
#define isnan(x) __builtin_isnan(x)
#define isinf(x) __builtin_isinf_sign(x)
#define isfinite(x) __builtin_isfinite(x)
#define signbit(x) __builtin_signbit(x)
#endif
