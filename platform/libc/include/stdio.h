// Input and output of the DOS C library (platform/libc/README.md has the whole subset).
//  - Formatting (format.cpp, format_float.cpp): %d %i %u %o %x %X %c %s %p %% and %f %F %e %E
//    %g %G, with the flags - + space 0 #, width and precision (also as *), and the length
//    modifiers hh h l ll j z t L; %a and %n are shown as they stand.
//  - Files on DOS handles (stdio_file.cpp): fopen with the modes "r", "w", "a", each with an
//    optional "+" and "b" or "t"; every file is binary (no CR LF translation). Up to FOPEN_MAX
//    files open at once besides the standard streams. A DOS error gives a null FILE, a short
//    count with ferror set, EOF or -1; no call waits for a device: a name DOS opens as a device
//    (CON, NUL, PRN, ...) is refused.
//  - Buffers: written bytes wait in the stream's buffer until it is full, until fflush, fseek,
//    fclose or exit, or (standard output on the console) until the end of the line; standard
//    error is written at once. Character reads (fgetc, getc, fgets) read ahead; fread goes
//    straight to DOS after what was read ahead.
//  - Standard streams (handles 0, 1 and 2) are text: "\n" goes out as CR LF, and standard
//    input drops CR and ends at Ctrl-Z; from the console it is typed a line at a time, and
//    Ctrl-C or Ctrl-Break ends it.
#pragma once

#include <_libc.h>
#include <stdarg.h>
#include <stddef.h>

_LIBC_BEGIN

typedef struct FILE FILE;
extern FILE* const stdin;
extern FILE* const stdout;
extern FILE* const stderr;

#if !defined(MX_LIBC_UNDER_TEST) || !defined(EOF)  // the host's own, beside it in the tests
#define EOF (-1)
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#define FOPEN_MAX 8
#define FILENAME_MAX 80
#endif

int vsnprintf(char* buffer, size_t size, const char* format, va_list args);
int snprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int vsprintf(char* buffer, const char* format, va_list args);
int sprintf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vprintf(const char* format, va_list args);
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int vfprintf(FILE* file, const char* format, va_list args);
int fprintf(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

int puts(const char* text);
int fputs(const char* text, FILE* file);
int putchar(int c);
int fputc(int c, FILE* file);
int putc(int c, FILE* file);

int fgetc(FILE* file);
int getc(FILE* file);
int getchar(void);
char* fgets(char* text, int size, FILE* file);
int ungetc(int c, FILE* file);

FILE* fopen(const char* path, const char* mode);
int fclose(FILE* file);
int fflush(FILE* file);
size_t fread(void* buffer, size_t size, size_t count, FILE* file);
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* file);
int fseek(FILE* file, long offset, int origin);
long ftell(FILE* file);
void rewind(FILE* file);
int feof(FILE* file);
int ferror(FILE* file);
void clearerr(FILE* file);
int remove(const char* path);

_LIBC_END
