// The end of a program in the DOS C library: exit, atexit, abort and a failed assert, with
// DOS's end played by the test (dos_terminate throws, dos_write keeps what was written).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/libc/include/stdlib.h"
#include "tests/libc/fake_services.h"

#undef assert
#undef NDEBUG  // the build's own type may ask for none
#include "platform/libc/include/assert.h"
using dos_libc::_libc_assert_failed;  // where the library's assert finds it in these tests

namespace {

std::vector<int> ran;
std::string flushed;
void first(void) { ran.push_back(1); }
void second(void) { ran.push_back(2); }
void flush_output(void) { flushed += ran.empty() ? "before" : "after"; }

int code_of(void (*end)(void)) {
  try {
    end();
  } catch (const fake_dos::Terminated& t) {
    return t.code;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}

// The atexit routines the last first, then the streams written out (libc_flush_output), then
// DOS's end with the code; abort ends at once, with neither.
TEST(LibcExit, ExitRunsTheRoutinesBackwardsThenWritesOutThenEnds) {
  ran.clear();
  flushed.clear();
  libc_flush_output = flush_output;
  EXPECT_EQ(dos_libc::atexit(first), 0);
  EXPECT_EQ(dos_libc::atexit(second), 0);
  EXPECT_EQ(code_of([] { dos_libc::exit(7); }), 7);
  EXPECT_EQ(ran, (std::vector<int>{2, 1}));
  EXPECT_EQ(flushed, "after");

  ran.clear();
  flushed.clear();
  EXPECT_EQ(dos_libc::atexit(first), 0);
  fake_dos::take_written(2);
  EXPECT_EQ(code_of([] { dos_libc::abort(); }), 3);
  EXPECT_TRUE(ran.empty()) << "no atexit routine runs at abort";
  EXPECT_EQ(flushed, "");
  EXPECT_EQ(fake_dos::take_written(2), "Aborted\n");
  libc_flush_output = nullptr;
}

// At most 32 routines, as the standard allows; the 33rd is refused.
TEST(LibcExit, ThirtyTwoRoutinesAndNoMore) {
  code_of([] { dos_libc::exit(0); });  // none left from another test
  ran.clear();
  for (int i = 0; i < 32; ++i) ASSERT_EQ(dos_libc::atexit(first), 0) << i;
  EXPECT_EQ(dos_libc::atexit(second), -1);
  EXPECT_EQ(code_of([] { dos_libc::exit(0); }), 0);
  EXPECT_EQ(ran.size(), 32u);
}

// The host's message, file, line, function and condition, on standard error, then abort.
TEST(LibcExit, AFailedAssertSaysWhereAndAborts) {
  fake_dos::take_written(2);
  int line = 0;
  EXPECT_EQ(code_of([] {
              assert(1 + 1 == 3);
            }),
            3);
  line = __LINE__ - 3;
  EXPECT_EQ(fake_dos::take_written(2), std::string(__FILE__) + ":" + std::to_string(line) +
                                           ": operator(): Assertion `1 + 1 == 3' failed.\nAborted\n");
  EXPECT_EQ(code_of([] {
              assert(2 > 1);
              dos_libc::exit(5);
            }),
            5);
}

}  // namespace
