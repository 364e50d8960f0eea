// assert of the DOS C library: with NDEBUG nothing; otherwise a false condition prints
// "NAME:LINE: FUNCTION: Assertion `CONDITION' failed." on standard error and aborts, as the
// host's C library does.
#undef assert
#ifdef NDEBUG
#define assert(condition) ((void)0)
#else
#include <_libc.h>
_LIBC_BEGIN
__attribute__((noreturn)) void _libc_assert_failed(const char* condition, const char* file, unsigned line, const char* function);
_LIBC_END
#define assert(condition) ((condition) ? (void)0 : _libc_assert_failed(#condition, __FILE__, __LINE__, __func__))
#endif
