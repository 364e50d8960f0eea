// The library's joystick on the virtual PC: the sticks found (or "no joystick"), the counts of a
// reading against each axis's time on the port, the buttons, the calibration's scale, and a
// stick pulled out after it was found.
#include <gtest/gtest.h>

#include "joystick/joystick.h"
#include "tests/support/sim_fixture.h"

namespace {

using sim::Time;

class Joystick : public mxtest::SimTest {
 protected:
  sim::GamePort& port() { return m().game_port(); }
};

TEST_F(Joystick, FindSaysWhichSticksAreThereOrNone) {
  struct Case {
    bool card, first, second;
    uint16_t axes;
  };
  for (const Case& c : {Case{true, false, false, 0}, Case{false, false, false, 0}, Case{true, true, false, MX_JOYSTICK_FIRST},
                        Case{true, false, true, MX_JOYSTICK_SECOND}, Case{true, true, true, 15}}) {
    SCOPED_TRACE(std::to_string(c.card) + std::to_string(c.first) + std::to_string(c.second));
    port().reset();
    port().set_card(c.card);
    port().plug(m().now(), 0, c.first);
    port().plug(m().now(), 1, c.second);
    EXPECT_EQ(mx_joystick_find(), c.axes);
    EXPECT_EQ(joystick_state.axes, c.axes);
    // A port read a microsecond: a tick's reads, and 3 ms of them as the limit.
    EXPECT_NEAR(joystick_state.reads_per_tick, 54'925, 300);
    EXPECT_NEAR(joystick_state.limit, 2996, 20);
    JoystickReading r;
    EXPECT_EQ(mx_joystick_read(&r), c.axes);
  }
}

// Counts as the axes' times in port reads; buttons as bits; the calibration from the centre and
// the edges seen scaling each side to 100.
TEST_F(Joystick, ReadingsCountEachAxisAndTheCalibrationScalesThem) {
  port().plug(m().now(), 0, true);
  port().plug(m().now(), 1, true);
  ASSERT_EQ(mx_joystick_find(), 15);
  JoystickReading r;
  JoystickCalibration c;
  ASSERT_EQ(mx_joystick_read(&r), 15);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.count[i], 574, 3) << i;
  EXPECT_EQ(r.buttons, 0);
  mx_joystick_centre(&c, &r);
  // To the edges, seen once each, then to places in between.
  for (double x : {-1.0, 1.0}) {
    port().move(m().now(), 0, x);
    port().move(m().now(), 1, -x);
    mx_joystick_read(&r);
    mx_joystick_extend(&c, &r);
  }
  EXPECT_NEAR(c.low[0], 24, 3);
  EXPECT_NEAR(c.high[0], 1124, 3);
  struct Case {
    double x, y;
    int want_x, want_y;
  };
  for (const Case& k : {Case{0, 0, 0, 0}, Case{1, -1, 100, -100}, Case{0.5, -0.5, 50, -50}, Case{-0.25, 0.75, -25, 75}}) {
    port().move(m().now(), 0, k.x);
    port().move(m().now(), 1, k.y);
    port().button(m().now(), 0, k.x > 0);
    port().button(m().now(), 3, k.y > 0);
    ASSERT_EQ(mx_joystick_read(&r), 15);
    EXPECT_NEAR(mx_joystick_axis(&c, &r, 0), k.want_x, 1) << k.x;
    EXPECT_NEAR(mx_joystick_axis(&c, &r, 1), k.want_y, 1) << k.y;
    EXPECT_EQ(mx_joystick_axis(&c, &r, 2), 0) << "the second stick at rest";
    EXPECT_EQ(r.buttons, (k.x > 0 ? 1 : 0) | (k.y > 0 ? 8 : 0));
  }
}

// Before the stick has been moved, a few counts of noise are not a deflection: an unmoved side
// spans half the centre's count.
TEST_F(Joystick, ASideNotMovedAlongYetKeepsTheNoiseSmall) {
  JoystickCalibration c;
  JoystickReading r{{574, 574, 0, 0}, MX_JOYSTICK_FIRST, 0};
  mx_joystick_centre(&c, &r);
  r.count[0] = 590;  // an interrupt during the reading
  r.count[1] = 287;  // half the centre down: full
  mx_joystick_extend(&c, &r);
  EXPECT_EQ(mx_joystick_axis(&c, &r, 0), 5);
  EXPECT_EQ(mx_joystick_axis(&c, &r, 1), -100);
}

// Pulled out after it was found: its axes are not waited for beyond the limit, and read as gone.
TEST_F(Joystick, AStickPulledOutIsGoneFromTheReadingWithinTheLimit) {
  port().plug(m().now(), 0, true);
  port().plug(m().now(), 1, true);
  ASSERT_EQ(mx_joystick_find(), 15);
  port().plug(m().now(), 1, false);
  JoystickReading r;
  const Time t0 = m().now();
  EXPECT_EQ(mx_joystick_read(&r), MX_JOYSTICK_FIRST);
  EXPECT_LT(m().now() - t0, 3'100'000'000ULL) << "at most about 3 ms";
  EXPECT_EQ(r.count[2], 0);
  EXPECT_EQ(mx_joystick_axis(nullptr, &r, 2), 0);
}

}  // namespace
