// The 8254 counter clock by clock, and channel 0 against virtual time.
#include <gtest/gtest.h>

#include "platform/sim/pit.h"
#include "tests/support/sim_fixture.h"

using sim::PitCounter;

namespace {

// Programs mode m with the given count, both bytes written just after edge `at`.
PitCounter programmed(uint8_t mode, uint16_t count, uint64_t at) {
  PitCounter c;
  c.write_control(3, mode, at);
  c.write_data(count & 0xFF, at);
  c.write_data(count >> 8, at);
  return c;
}

TEST(PitCounter, ModeTwoCountsDownToOneAndReloadsWithoutShowingZero) {
  PitCounter c = programmed(2, 5, 100);
  // The count is loaded at the edge after the last byte, then steps down once per edge.
  const uint16_t expected[] = {5, 4, 3, 2, 1, 5, 4, 3, 2, 1, 5};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(c.count_at(101 + k), expected[k]) << "edge " << 101 + k;
  // OUT rises at every reload: one period after the load, then every period.
  EXPECT_EQ(c.next_rise_after(100), 106u);
  EXPECT_EQ(c.next_rise_after(105), 106u);
  EXPECT_EQ(c.next_rise_after(106), 111u);
}

TEST(PitCounter, CountZeroMeans65536) {
  PitCounter c = programmed(2, 0, 0);
  EXPECT_EQ(c.reload(), 65536u);
  EXPECT_EQ(c.count_at(1), 0u);  // 65,536 in sixteen bits
  EXPECT_EQ(c.count_at(2), 65535u);
  EXPECT_EQ(c.next_rise_after(0), 1u + 65536u);
  PitCounter sq = programmed(3, 0, 0);
  EXPECT_EQ(sq.next_rise_after(0), 1u + 65536u);
  EXPECT_EQ(sq.count_at(2), 65534u);  // the square wave counts in steps of two
}

TEST(PitCounter, LatchHoldsUntilBothBytesAreReadAndIgnoresASecondLatch) {
  PitCounter c = programmed(2, 0x1234, 0);
  c.latch(11);  // holds 0x1234 - 10 = 0x122A
  c.latch(500);  // ignored: the first latch has not been read
  EXPECT_EQ(c.read_data(900), 0x2A);
  c.latch(900);  // still ignored: only the low byte was read
  EXPECT_EQ(c.read_data(1000), 0x12);
  c.latch(1001);  // now taken
  EXPECT_EQ(c.read_data(2000), (0x1234 - 1000) & 0xFF);
  EXPECT_EQ(c.read_data(2000), (0x1234 - 1000) >> 8);
}

TEST(PitCounter, ControlWordStopsTheCountUntilANewCountIsComplete) {
  PitCounter c = programmed(2, 1000, 0);
  c.write_control(3, 2, 50);  // count shows 951 from here on
  EXPECT_FALSE(c.counting());
  EXPECT_EQ(c.next_rise_after(60), sim::kNever);
  c.write_data(0xFF, 70);
  EXPECT_EQ(c.count_at(80), 951u);  // low byte alone does not start it
  c.write_data(0xFF, 90);
  EXPECT_EQ(c.count_at(91), 65535u);
  EXPECT_EQ(c.next_rise_after(91), 91u + 65535u);
}

TEST(PitCounter, NewCountWithoutControlWordTakesEffectAtTheNextReload) {
  PitCounter c = programmed(2, 100, 0);  // reloads at 101, 201, ...
  c.write_data(10, 150);
  c.write_data(0, 150);
  EXPECT_EQ(c.count_at(180), 100u - 79u);
  EXPECT_EQ(c.next_rise_after(150), 201u);
  EXPECT_EQ(c.count_at(201), 10u);
  EXPECT_EQ(c.next_rise_after(201), 211u);
}

using PitOnMachine = mxtest::SimTest;

TEST_F(PitOnMachine, LatchedCountFallsAt1193182HzOfVirtualTime) {
  hw_out8(0x43, 0x34);
  hw_out8(0x40, 0x00);
  hw_out8(0x40, 0x00);
  uint16_t first = mxtest::latch_pit();
  sim::Time t0 = m().now();
  m().run_for(10 * sim::kPicosPerMicro * 1000);  // 10 ms
  uint16_t second = mxtest::latch_pit();
  double seconds = sim::to_seconds(m().now() - t0);
  double ticks = static_cast<uint16_t>(first - second);
  EXPECT_NEAR(ticks, seconds * 1193182.0, 2.0);
  EXPECT_NEAR(ticks, 11932, 6);
}

TEST_F(PitOnMachine, BiosDefaultIsModeThreeWithCountZero) {
  EXPECT_EQ(m().pit().channel0().mode(), 3);
  EXPECT_EQ(m().pit().channel0().reload(), 65536u);
}

}  // namespace
