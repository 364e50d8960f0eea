// Time of time.h: calendar conversions in 64-bit seconds with no 64-bit division (the target
// has none), DOS's date and time for `time`, the BIOS's ticks for `clock`.
#include <stdint.h>
#include <time.h>

#include "platform/libc/dos_services.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// value = quotient * divisor + remainder with 0 <= remainder < divisor (the floor of the
// quotient), for a divisor below 65,536, in 16-bit steps of 32-bit arithmetic.
int64_t floor_divide(int64_t value, uint32_t divisor, uint32_t& remainder) {
  bool negative = value < 0;
  uint64_t m = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t q = 0;
  uint32_t r = 0;
  for (int shift = 48; shift >= 0; shift -= 16) {
    uint32_t part = r << 16 | static_cast<uint32_t>(m >> shift & 0xFFFF);
    q = q << 16 | part / divisor;
    r = part % divisor;
  }
  if (negative && r != 0) {
    q += 1;
    r = divisor - r;
  }
  remainder = r;
  return negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

int32_t floor_div32(int64_t value, uint32_t divisor, uint32_t& remainder) {
  return static_cast<int32_t>(floor_divide(value, divisor, remainder));
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar (month 1 to 12),
// counting in eras of 400 years that begin on March 1st.
int64_t days_from_civil(int64_t year, int month, int day) {
  year -= month <= 2;
  uint32_t year_of_era;
  int64_t era = floor_divide(year, 400, year_of_era);
  uint32_t month_from_march = static_cast<uint32_t>(month > 2 ? month - 3 : month + 9);
  uint32_t day_of_year = (153 * month_from_march + 2) / 5 + static_cast<uint32_t>(day) - 1;
  uint32_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + static_cast<int64_t>(day_of_era) - 719468;
}

// The same for a divisor a * b made of two that are each below 65,536: floor(floor(v / a) / b)
// is floor(v / (a * b)).
int64_t floor_divide(int64_t value, uint32_t a, uint32_t b, uint32_t& remainder) {
  uint32_t low, high;
  int64_t q = floor_divide(floor_divide(value, a, low), b, high);
  remainder = high * a + low;
  return q;
}

// The broken-down time of `t`; false when its year does not fit tm_year.
bool break_down(time_t t, struct tm& out) {
  uint32_t second_of_day;
  int64_t days = floor_divide(t, 128, 675, second_of_day);  // 86400 seconds a day
  uint32_t weekday;
  floor_divide(days + 4, 7, weekday);  // 1970-01-01 was a Thursday
  int64_t z = days + 719468;
  uint32_t day_of_era;
  int64_t era = floor_divide(z, 27, 5411, day_of_era);  // 146097 days in 400 years
  uint32_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  uint32_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  uint32_t mp = (5 * day_of_year + 2) / 153;
  int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int64_t year = static_cast<int64_t>(year_of_era) + era * 400 + (month <= 2);
  if (year - 1900 > 0x7FFFFFFF || year - 1900 < -0x7FFFFFFF - 1) return false;
  out.tm_sec = static_cast<int>(second_of_day % 60);
  out.tm_min = static_cast<int>(second_of_day / 60 % 60);
  out.tm_hour = static_cast<int>(second_of_day / 3600);
  out.tm_mday = day;
  out.tm_mon = month - 1;
  out.tm_year = static_cast<int>(year - 1900);
  out.tm_wday = static_cast<int>(weekday);
  out.tm_yday = static_cast<int>(days - days_from_civil(year, 1, 1));
  out.tm_isdst = 0;
  return true;
}

struct tm broken_down;

}  // namespace

_LIBC_BEGIN

// Fields out of their ranges are carried into the larger ones (a 13th month is January of the
// next year, day 0 the last of the month before), and the record is rewritten with them in
// range. The calendar is DOS's clock's: no time zone, no summer time.
time_t mktime(struct tm* t) {
  uint32_t month_in_year;
  int64_t year = static_cast<int64_t>(t->tm_year) + 1900 + floor_div32(t->tm_mon, 12, month_in_year);
  int64_t days = days_from_civil(year, static_cast<int>(month_in_year) + 1, 1) + t->tm_mday - 1;
  time_t seconds = days * kSecondsPerDay + static_cast<int64_t>(t->tm_hour) * 3600 + static_cast<int64_t>(t->tm_min) * 60 +
                   t->tm_sec;
  struct tm normal;
  if (!break_down(seconds, normal)) return -1;
  *t = normal;
  return seconds;
}

struct tm* gmtime(const time_t* t) { return break_down(*t, broken_down) ? &broken_down : nullptr; }

struct tm* localtime(const time_t* t) { return gmtime(t); }

double difftime(time_t end, time_t start) { return static_cast<double>(end - start); }

time_t time(time_t* now) {
  DosDateTime d;
  dos_date_time(&d);
  time_t t = days_from_civil(d.year, d.month, d.day) * kSecondsPerDay + d.hour * 3600 + d.minute * 60 + d.second;
  if (now != nullptr) *now = t;
  return t;
}

// The BIOS's ticks since the first call, at 1,193,182 / 65,536 a second, in milliseconds. The
// count starts again at midnight; a run that passes one midnight still counts on.
clock_t clock(void) {
  static bool started;
  static uint32_t start;
  uint32_t now = dos_bios_ticks();
  if (!started) {
    started = true;
    start = now;
  }
  uint32_t ticks = now >= start ? now - start : now + 0x1800B0 - start;
  // ticks * 65536 * 1000 / 1193182, without 64-bit division: 54.9254 ms a tick.
  uint64_t ms = (static_cast<uint64_t>(ticks) * 3599591u) >> 16;  // 3599591 / 65536 = 54.92540...
  return static_cast<clock_t>(ms);
}

_LIBC_END
