// Formatting into a buffer for the DOS build (platform/dos/libc_format.cpp): %d %i %u %o %x %X
// %c %s %p %% with the flags - + space 0 #, width and precision (also as *), and the length
// modifiers hh h l ll j z t. No floating-point conversions.
#pragma once

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

int vsnprintf(char* buffer, size_t size, const char* format, va_list args);
int snprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

#ifdef __cplusplus
}
#endif
