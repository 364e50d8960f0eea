// General utilities of the DOS C library (platform/libc/README.md has the whole subset).
//  - The heap: malloc, calloc, realloc and free over the memory the program has (in the tiny
//    model the space between the end of its data and the room kept for the stack); null when
//    it is used up. Blocks are aligned to 8 bytes.
//  - rand: the same sequence on every target (the virtual PC's and the page's programs use this
//    one too), RAND_MAX 2147483647, srand(1) the sequence a program starts with.
//  - exit runs the atexit routines (the last first, at most 32), writes out every stream and
//    ends the program; abort ends it at once with exit code 3, after "Aborted" on standard error.
//  - getenv reads DOS's environment (names as SET wrote them: in capitals).
#pragma once

#include <_libc.h>
#include <stddef.h>

_LIBC_BEGIN

typedef struct {
  int quot;
  int rem;
} div_t;
typedef struct {
  long quot;
  long rem;
} ldiv_t;

#if !defined(MX_LIBC_UNDER_TEST) || !defined(EXIT_SUCCESS)  // the host's own, beside it in the tests
#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
#define RAND_MAX 2147483647
#endif

void* malloc(size_t size);
void* calloc(size_t count, size_t size);
void* realloc(void* block, size_t size);
void free(void* block);

int rand(void);
void srand(unsigned seed);

int abs(int n);
long labs(long n);
long long llabs(long long n);
div_t div(int numerator, int denominator);
ldiv_t ldiv(long numerator, long denominator);

int atoi(const char* text);
long atol(const char* text);
long strtol(const char* text, char** end, int base);
unsigned long strtoul(const char* text, char** end, int base);

void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));
void* bsearch(const void* key, const void* base, size_t count, size_t size, int (*compare)(const void*, const void*));

__attribute__((noreturn)) void exit(int code);
int atexit(void (*routine)(void));
__attribute__((noreturn)) void abort(void);
char* getenv(const char* name);

_LIBC_END
