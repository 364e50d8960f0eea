// Time of the DOS C library. time_t is seconds since 1970-01-01 00:00, 64 bits as on the host;
// DOS's clock has no time zone, so its date and time are taken as universal time and localtime
// is gmtime (tm_isdst 0). clock counts the BIOS's ticks (about 18.2 a second, so it moves in
// steps of 54 or 55) from the first call of clock in the run.
#pragma once

#include <_libc.h>
#include <stddef.h>

_LIBC_BEGIN

typedef long long time_t;
typedef long clock_t;

struct tm {
  int tm_sec;    // 0 to 60
  int tm_min;    // 0 to 59
  int tm_hour;   // 0 to 23
  int tm_mday;   // 1 to 31
  int tm_mon;    // 0 to 11
  int tm_year;   // years since 1900
  int tm_wday;   // 0 (Sunday) to 6
  int tm_yday;   // 0 to 365
  int tm_isdst;  // 0: DOS knows no summer time
};

#if !defined(MX_LIBC_UNDER_TEST) || !defined(CLOCKS_PER_SEC)  // the host's own, beside it in the tests
#define CLOCKS_PER_SEC 1000L
#endif

clock_t clock(void);
time_t time(time_t* now);
double difftime(time_t end, time_t start);
time_t mktime(struct tm* t);
struct tm* gmtime(const time_t* t);
struct tm* localtime(const time_t* t);

_LIBC_END
