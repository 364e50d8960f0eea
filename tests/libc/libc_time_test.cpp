// The DOS C library's time.h held against the host's in universal time (TZ=UTC), DOS's clock
// and the BIOS ticks played by the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/libc/include/time.h"
#include "tests/libc/fake_services.h"

namespace {

class LibcTime : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

void expect_same(const dos_libc::tm& ours, const std::tm& host) {
  EXPECT_EQ(ours.tm_sec, host.tm_sec);
  EXPECT_EQ(ours.tm_min, host.tm_min);
  EXPECT_EQ(ours.tm_hour, host.tm_hour);
  EXPECT_EQ(ours.tm_mday, host.tm_mday);
  EXPECT_EQ(ours.tm_mon, host.tm_mon);
  EXPECT_EQ(ours.tm_year, host.tm_year);
  EXPECT_EQ(ours.tm_wday, host.tm_wday);
  EXPECT_EQ(ours.tm_yday, host.tm_yday);
  EXPECT_EQ(ours.tm_isdst, 0);
}

// Seconds on both sides of 1970, of leap days and of the ends of centuries, 2038 and far on.
TEST_F(LibcTime, GmtimeBreaksDownAsTheHost) {
  const long long times[] = {0,          -1,          86399,       86400,        951782400 /* 2000-02-29 */,
                             951868799,  1709164800 /* 2024-02-29 */, 2147483647, 2147483648LL,
                             4102444800LL /* 2100-01-01 */, -2208988800LL /* 1900-01-01 */, 253402300799LL,
                             -62135596800LL /* year 1 */, 315532800 /* 1980 */, 4107542400LL /* 2100-03-01 */,
                             67767976233316800LL /* near the end of tm_year */};
  for (long long t : times) {
    SCOPED_TRACE(t);
    dos_libc::time_t ours_t = t;
    std::time_t host_t = t;
    dos_libc::tm* ours = dos_libc::gmtime(&ours_t);
    std::tm* host = std::gmtime(&host_t);
    ASSERT_EQ(ours != nullptr, host != nullptr);
    if (host) expect_same(*ours, *host);
    EXPECT_EQ(dos_libc::localtime(&ours_t), ours);
  }
  dos_libc::time_t beyond = 0x7FFFFFFFFFFFFFFFLL;  // past the years an int can count
  EXPECT_EQ(dos_libc::gmtime(&beyond), nullptr);
}

// Fields out of their ranges carried into the larger ones, both ways, and the record rewritten
// as the host rewrites it.
TEST_F(LibcTime, MktimeNormalisesAsTheHost) {
  struct Fields {
    int year, mon, mday, hour, min, sec;
  };
  const Fields cases[] = {{124, 0, 1, 0, 0, 0},     {124, 13, 1, 0, 0, 0},   {124, -1, 1, 0, 0, 0},  {124, 1, 30, 0, 0, 0},
                          {123, 1, 29, 0, 0, 0},    {124, 0, 0, 0, 0, 0},    {124, 0, 1, 25, 61, 61}, {124, 0, 1, -1, -1, -1},
                          {70, 0, 1, 0, 0, -1},     {100, 11, 31, 23, 59, 60}, {-100, 0, 1, 0, 0, 0}, {1000, 5, 15, 12, 0, 0},
                          {124, 24, -400, 0, 0, 0}, {80, 0, 1, 0, 0, 0}};
  for (const Fields& f : cases) {
    SCOPED_TRACE(::testing::Message() << f.year << "-" << f.mon << "-" << f.mday << " " << f.hour << ":" << f.min << ":" << f.sec);
    dos_libc::tm ours = {};
    std::tm host = {};
    ours.tm_year = host.tm_year = f.year;
    ours.tm_mon = host.tm_mon = f.mon;
    ours.tm_mday = host.tm_mday = f.mday;
    ours.tm_hour = host.tm_hour = f.hour;
    ours.tm_min = host.tm_min = f.min;
    ours.tm_sec = host.tm_sec = f.sec;
    EXPECT_EQ(dos_libc::mktime(&ours), std::mktime(&host));
    expect_same(ours, host);
  }
}

TEST_F(LibcTime, TimeIsDosClockInUniversalTime) {
  fake_dos::set_date_time(DosDateTime{2024, 2, 29, 13, 45, 30, 99});
  std::tm host = {};
  host.tm_year = 124, host.tm_mon = 1, host.tm_mday = 29, host.tm_hour = 13, host.tm_min = 45, host.tm_sec = 30;
  dos_libc::time_t stored = 0;
  EXPECT_EQ(dos_libc::time(&stored), std::mktime(&host));
  EXPECT_EQ(stored, std::mktime(&host));
  EXPECT_EQ(dos_libc::time(nullptr), stored);
  EXPECT_EQ(dos_libc::difftime(stored + 90, stored), 90.0);
  EXPECT_EQ(dos_libc::difftime(stored, stored + 90), -90.0);
}

// Milliseconds of BIOS ticks from the first call: 18.2 ticks a second, and on past midnight,
// when the count starts again from 0.
TEST_F(LibcTime, ClockCountsTicksFromItsFirstCall) {
  fake_dos::set_ticks(1573040 - 100);  // 100 ticks before midnight
  EXPECT_EQ(dos_libc::clock(), 0);
  fake_dos::set_ticks(1573040 - 100 + 1);
  EXPECT_EQ(dos_libc::clock(), 54);  // 54.925 ms
  fake_dos::set_ticks(1573040 - 100 + 91);
  EXPECT_EQ(dos_libc::clock(), 4998);  // 91 ticks: 4998.2 ms
  fake_dos::set_ticks(18);             // 118 ticks on, past midnight
  EXPECT_EQ(dos_libc::clock(), 6481);  // 6481.2 ms
}

}  // namespace
