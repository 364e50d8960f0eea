// The formatting core behind the printf family of the DOS C library; plain C++, so that the
// host's tests can hold it against the host's own snprintf.
#pragma once

#include <stdarg.h>
#include <stddef.h>

// Formats like vsnprintf: stores at most size - 1 characters and a zero (nothing when size is 0)
// and returns the length the whole text would have.
int format_into(char* buffer, size_t size, const char* format, va_list args);
// Formats the same text and hands it to `emit` in pieces, in order; returns its length.
int format_to(void (*emit)(void* context, const char* text, size_t n), void* context, const char* format,
              va_list args);
