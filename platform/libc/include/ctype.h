// Character classes of the DOS C library, in the C locale: ASCII only, so that every value from
// 128 to 255 and EOF is in no class, as in the host's C locale.
#pragma once

#include <_libc.h>

_LIBC_BEGIN

int isalnum(int c);
int isalpha(int c);
int isblank(int c);
int iscntrl(int c);
int isdigit(int c);
int isgraph(int c);
int islower(int c);
int isprint(int c);
int ispunct(int c);
int isspace(int c);
int isupper(int c);
int isxdigit(int c);
int tolower(int c);
int toupper(int c);

_LIBC_END
