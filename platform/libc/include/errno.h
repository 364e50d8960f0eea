// The error number of the DOS C library: set by strtol and strtoul (ERANGE), by the maths
// functions (EDOM, ERANGE) and by malloc (ENOMEM); the host's values.
#pragma once

#include <_libc.h>

_LIBC_BEGIN
extern int _libc_errno;
_LIBC_END

#if !defined(MX_LIBC_UNDER_TEST) || !defined(ERANGE)  // the host's own, beside it in the tests
#define errno _libc_errno
#define ENOENT 2
#define ENOMEM 12
#define EACCES 13
#define EINVAL 22
#define EDOM 33
#define ERANGE 34
#endif
