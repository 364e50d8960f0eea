// The game port on the virtual PC: each axis's bit as long as its stick's potentiometer says
// from the fire, the buttons as bits held low, an axis without a stick that never drops, no card
// as FFh; and the BIOS's joystick service (INT 15h AH=84h).
#include <gtest/gtest.h>

#include "platform/sim/game_port.h"
#include "tests/support/sim_fixture.h"

namespace {

using sim::GamePort;
using sim::Time;

constexpr Time kMicro = sim::kPicosPerSecond / 1'000'000;

// Fired at t0, an axis's bit reads 1 until 24.2 us + 11 ns an ohm (0 to 100 kOhm across the
// stick's travel), then 0; on each stick and axis.
TEST(GamePort, EachAxisBitLastsItsPositionsTimeFromTheFire) {
  struct Case {
    int axis;
    double position;
    Time length;
  };
  const Case cases[] = {{0, -1, 24'200'000},   {0, 0, 574'200'000},   {0, 1, 1'124'200'000},
                        {1, -0.5, 299'200'000}, {2, 0.25, 711'700'000}, {3, 1, 1'124'200'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE("axis " + std::to_string(c.axis) + " at " + std::to_string(c.position));
    GamePort g;
    g.plug(0, 0, true);
    g.plug(0, 1, true);
    g.move(10, c.axis, c.position);
    const Time t0 = 1000 * kMicro;
    EXPECT_EQ(g.read(t0) & 0x0F, 0) << "nothing fired yet";
    g.fire(t0);
    const uint8_t bit = static_cast<uint8_t>(1u << c.axis);
    EXPECT_NE(g.read(t0 + c.length - 1) & bit, 0);
    EXPECT_EQ(g.read(t0 + c.length) & bit, 0);
    // A fire while the one-shot still charges restarts nothing; one after it has dropped does.
    g.fire(t0 + c.length + 5 * kMicro);
    g.fire(t0 + c.length + 10 * kMicro);
    EXPECT_EQ(g.read(t0 + 2 * c.length + 5 * kMicro) & bit, 0);
    EXPECT_NE(g.read(t0 + 2 * c.length + 5 * kMicro - 1) & bit, 0);
  }
}

TEST(GamePort, ButtonsReadLowWhileHeldAndAStickThatIsNotThereNeverDrops) {
  GamePort g;
  EXPECT_EQ(g.read(0), 0xF0) << "a card, no stick, not fired";
  g.fire(0);
  EXPECT_EQ(g.read(50'000 * kMicro), 0xFF) << "no stick: the axes' bits stay up, the buttons too";
  g.plug(60'000 * kMicro, 0, true);
  g.button(60'000 * kMicro, 1, true);  // the first stick's second button
  g.button(60'000 * kMicro, 2, true);  // the second stick's: not plugged in, so not held
  g.fire(61'000 * kMicro);
  EXPECT_EQ(g.read(63'000 * kMicro), 0xDC) << "first stick dropped, its button B held; the second stick's bits up";
  g.plug(64'000 * kMicro, 0, false);
  EXPECT_EQ(g.read(64'000 * kMicro) & 0xF0, 0xF0) << "pulled out: its button gone";
  g.set_card(false);
  EXPECT_EQ(g.read(65'000 * kMicro), 0xFF);
}

class GamePortMachine : public mxtest::SimTest {};

// Through the ports, a read costing a bus cycle (1 us): a fired axis counted by reads until it
// drops; and the BIOS's service counting the same way.
TEST_F(GamePortMachine, ThePortAndTheBiosServiceCountTheAxes) {
  m().game_port().plug(m().now(), 0, true);
  m().game_port().move(m().now(), 0, 1);
  m().game_port().button(m().now(), 0, true);
  hw_out8(0x201, 0);
  uint16_t reads = 0;
  while (hw_in8(0x201) & 1) ++reads;
  EXPECT_NEAR(reads, 1124, 2);
  hw_pause();
  uint16_t v[4] = {};
  ASSERT_EQ(hw_bios_joystick(1, v), 1);
  EXPECT_NEAR(v[0], 1124, 2);
  EXPECT_NEAR(v[1], 574, 2);
  EXPECT_EQ(v[2], 2000) << "no second stick: the BIOS gives up after 2 ms";
  ASSERT_EQ(hw_bios_joystick(0, v), 1);
  EXPECT_EQ(v[0], 0xE0) << "button A held";
  m().game_port().set_card(false);
  EXPECT_EQ(hw_in8(0x201), 0xFF);
  EXPECT_EQ(hw_bios_joystick(1, v), 0) << "no game port: the carry flag";
}

}  // namespace
