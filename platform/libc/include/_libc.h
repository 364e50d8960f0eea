// How the C library's headers declare their names: with C linkage for C and C++ programs alike.
// The host's tests of the library compile it into a namespace of its own (MX_LIBC_UNDER_TEST),
// where it lives beside the host's C library and is held against it; the library's own sources
// (MX_LIBC_SOURCE) then see their namespace as the only C library there is.
#pragma once

#if defined(MX_LIBC_UNDER_TEST)
#define _LIBC_BEGIN namespace dos_libc {
#define _LIBC_END }
#if defined(MX_LIBC_SOURCE)
namespace dos_libc {}
using namespace dos_libc;
#endif
#elif defined(__cplusplus)
#define _LIBC_BEGIN extern "C" {
#define _LIBC_END }
#else
#define _LIBC_BEGIN
#define _LIBC_END
#endif
