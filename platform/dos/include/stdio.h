// The C library's input and output for the DOS build.
//  - Formatting (platform/dos/libc_format.cpp, format_float.cpp): %d %i %u %o %x %X %c %s %p %%
//    and %f %F %e %E %g %G, with the flags - + space 0 #, width and precision (also as *), and the
//    length modifiers hh h l ll j z t L.
//  - Files on DOS handles, INT 21h (platform/dos/libc_file.cpp): fopen with the modes "r", "w",
//    "a", each with an optional "+" and "b" or "t"; every file is binary (no CR LF translation).
//    Up to 8 files open at once. Unbuffered: each fread or fwrite is one DOS call, so read and
//    write in blocks. A DOS error gives a null FILE, a short count with ferror set, or -1; no
//    call waits for a device: a name DOS opens as a device (CON, NUL, PRN, ...) is refused.
//  - Standard output and standard error (handles 1 and 2): printf, puts, putchar, and fwrite to
//    stdout or stderr, with each "\n" written as CR LF.
#pragma once

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FILE FILE;
extern FILE* const stdout;
extern FILE* const stderr;

#define EOF (-1)
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

int vsnprintf(char* buffer, size_t size, const char* format, va_list args);
int snprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int vprintf(const char* format, va_list args);
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int puts(const char* text);
int putchar(int c);

FILE* fopen(const char* path, const char* mode);
size_t fread(void* buffer, size_t size, size_t count, FILE* file);
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* file);
int fseek(FILE* file, long offset, int origin);
long ftell(FILE* file);
int fclose(FILE* file);
int feof(FILE* file);
int ferror(FILE* file);
int remove(const char* path);

#ifdef __cplusplus
}
#endif
