// The 8254 counter clock by clock, and channel 0 against virtual time.
#include <gtest/gtest.h>

#include <string>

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

// OUT clock by clock after a count is loaded, for each mode with GATE high: what the speaker and
// bit 5 of port 61h follow. '1' high, '0' low, from the edge the count is loaded at.
struct OutCase {
  uint8_t mode;
  uint16_t count;
  const char* out;
};

class PitOut : public ::testing::TestWithParam<OutCase> {};

TEST_P(PitOut, FollowsTheModesWaveformClockByClock) {
  const OutCase& c = GetParam();
  PitCounter p = programmed(c.mode, c.count, 100);
  const std::string want = c.out;
  std::string got;
  for (size_t k = 0; k < want.size(); ++k) got += p.out_at(101 + k) ? '1' : '0';
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Modes, PitOut,
                         ::testing::Values(OutCase{0, 3, "0001111111"},    // low until the count runs out, then high
                                           OutCase{2, 4, "1110111011"},    // low for the clock of count 1
                                           OutCase{3, 4, "1100110011"},    // a square wave
                                           OutCase{3, 5, "1110011100"},    // odd: the high half one clock longer
                                           OutCase{4, 3, "1110111111"}));  // low for the one clock of count 0

// The speaker counts OUT's high clocks over spans of any length: the sum worked out per period
// must be the clock by clock one, across a new count taking over at a reload and GATE going
// low and high again.
TEST(PitCounter, HighClocksOfASpanAreThoseOfItsClocks) {
  struct Setup {
    uint8_t mode;
    uint16_t count;
  };
  for (const Setup& s : {Setup{3, 7}, Setup{3, 2712}, Setup{2, 9}, Setup{0, 50}, Setup{4, 20}, Setup{3, 0}}) {
    PitCounter p = programmed(s.mode, s.count, 10);
    if (s.mode == 3 || s.mode == 2) {
      p.write_data(3, 40);  // takes over at the reload after edge 40
      p.write_data(0, 40);
    }
    uint64_t x = 12345;  // a fixed sequence of spans
    for (int i = 0; i < 200; ++i) {
      x = x * 6364136223846793005ULL + 1442695040888963407ULL;
      uint64_t a = (x >> 33) % 400, b = a + (x >> 20) % 90;
      uint64_t clocks = 0;
      for (uint64_t e = a; e < b; ++e) clocks += p.out_at(e) ? 1 : 0;
      ASSERT_EQ(p.high_edges(a, b), clocks) << "mode " << int(s.mode) << " count " << s.count << " over " << a << ".." << b;
    }
  }
  // GATE low holds a square wave high and stops it; high again starts the count from the top.
  PitCounter sq = programmed(3, 10, 0);  // loaded at 1
  sq.set_gate(false, 7);                 // in the low half
  EXPECT_TRUE(sq.out_at(8));
  EXPECT_EQ(sq.high_edges(8, 100), 92u);
  EXPECT_EQ(sq.next_rise_after(8), sim::kNever);
  sq.set_gate(true, 100);
  EXPECT_EQ(sq.count_at(101), 10u);
  EXPECT_EQ(sq.next_rise_after(101), 111u);
  // In mode 0 GATE low holds the count; high again goes on from it to the terminal count.
  PitCounter once = programmed(0, 10, 0);  // terminal count at 11
  once.set_gate(false, 5);
  EXPECT_EQ(once.count_at(50), 6u);
  EXPECT_FALSE(once.out_at(50));
  once.set_gate(true, 50);
  EXPECT_FALSE(once.out_at(55));
  EXPECT_TRUE(once.out_at(56));
  EXPECT_EQ(once.next_rise_after(50), 56u);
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
  EXPECT_EQ(m().pit().channel(1).mode(), 2);  // the memory refresh
  EXPECT_EQ(m().pit().channel(1).reload(), 18u);
  EXPECT_EQ(hw_in8(0x61) & 0x03, 0) << "the speaker is off";
}

// Port 61h: bit 4 toggles with each refresh cycle of channel 1 (every 18 ticks, 15.1 us), bit 5
// is channel 2's OUT, which GATE (bit 0) lets count; channel 2's count reads back on port 42h.
TEST_F(PitOnMachine, Port61hShowsTheRefreshToggleAndChannelTwosOut) {
  int toggles = 0;
  uint8_t last = hw_in8(0x61) & 0x10;
  const sim::Time t0 = m().now();
  while (m().now() - t0 < 1000 * sim::kPicosPerMicro) {
    uint8_t now = hw_in8(0x61) & 0x10;
    toggles += now != last;
    last = now;
  }
  EXPECT_NEAR(toggles, 66, 2) << "1 ms of 15.09 us refresh cycles";

  hw_out8(0x43, 0xB0);  // channel 2, low then high byte, mode 0
  hw_out8(0x42, 0xE8);
  hw_out8(0x42, 0x03);  // 1,000 ticks
  m().run_for(2000 * sim::kPicosPerMicro);
  EXPECT_EQ(hw_in8(0x61) & 0x20, 0) << "GATE low: the count has not moved";
  hw_out8(0x43, 0x80);
  EXPECT_EQ(hw_in8(0x42) | hw_in8(0x42) << 8, 1000);
  hw_out8(0x61, 0x01);  // GATE high: 838 us to the terminal count
  const sim::Time gate = m().now();
  while ((hw_in8(0x61) & 0x20) == 0) {
  }
  EXPECT_NEAR(sim::to_seconds(m().now() - gate) * 1e6, 838.1, 1.5);
  EXPECT_EQ(hw_in8(0x61) & 0x0F, 0x01) << "the bits written read back";
}

}  // namespace
