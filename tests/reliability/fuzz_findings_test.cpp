// What the library fuzzer found, each case as the smallest program that showed it.
#include <gtest/gtest.h>

#include "display/display.h"
#include "tests/support/sim_fixture.h"

namespace {

using FuzzFindings = mxtest::SimTest;

// A split screen asked for before any mode set, or after a refused one, divided by a line length
// of 0. It is refused instead, and nothing reaches the adapter.
TEST_F(FuzzFindings, SplitScreenWithoutAModeIsRefused) {
  for (bool after_refused_mode : {false, true}) {
    SCOPED_TRACE(after_refused_mode ? "after a refused mode set" : "before any mode set");
    if (after_refused_mode) {
      ASSERT_EQ(mx_set_mode(0, 320), 16000);
      ASSERT_EQ(mx_set_mode(14, 320), -1);
    }
    m().set_port_logging(true);
    m().clear_port_log();
    mx_set_split_screen(100);
    EXPECT_EQ(display_state.error, 1);
    EXPECT_EQ(display_state.split_on, 0);
    EXPECT_EQ(display_state.page_base, 0);
    EXPECT_TRUE(m().port_log().empty());
    mx_hide_split_screen();  // and the others follow, as without a split screen
    EXPECT_EQ(display_state.error, 1);
  }
}

}  // namespace
