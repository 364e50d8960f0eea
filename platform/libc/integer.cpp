// Integer arithmetic of stdlib.h: abs, labs, llabs, div, ldiv (the quotient truncated toward
// zero, as the C operators give it).
#include <stdlib.h>

_LIBC_BEGIN

int abs(int n) { return n < 0 ? -n : n; }
long labs(long n) { return n < 0 ? -n : n; }
long long llabs(long long n) { return n < 0 ? -n : n; }
div_t div(int numerator, int denominator) { return div_t{numerator / denominator, numerator % denominator}; }
ldiv_t ldiv(long numerator, long denominator) { return ldiv_t{numerator / denominator, numerator % denominator}; }

_LIBC_END
