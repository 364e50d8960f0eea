// The two things the reliability tests need from the virtual PC: an interrupt forced at a chosen
// platform operation, and each frame's latched start address and panning, which tell from the
// monitor's side which request a frame showed.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/sim_fixture.h"

namespace {

struct Taken {
  uint64_t op;  // operations begun when the handler was entered
  bool was_enabled;
};
std::vector<Taken> taken;

void recording_isr() {
  taken.push_back({sim::machine().operations(), sim::machine().interrupts_enabled()});
  hw_out8(0x20, 0x20);
}

class ForcedInterrupt : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    taken.clear();
    hw_set_interrupt_vector(0x08, recording_isr);
    hw_out8(0x21, 0xFE);  // only IRQ 0, and the timer slowed to its longest period ...
    hw_out8(0x43, 0x34);
    hw_out8(0x40, 0x00);
    hw_out8(0x40, 0x00);  // ... so that it does not come by itself within these few operations
  }
  static void idle_ops(int n) {
    for (int i = 0; i < n; ++i) hw_out8(0x80, 0);  // a port nothing decodes
  }
};

TEST_F(ForcedInterrupt, IsTakenAtTheEndOfTheChosenOperation) {
  uint64_t n = m().operations() + 3;
  m().force_interrupt_at_operation(n);
  idle_ops(6);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].op, n);  // no later operation had begun
  EXPECT_FALSE(taken[0].was_enabled);
  idle_ops(6);
  EXPECT_EQ(taken.size(), 1u);  // one shot
}

TEST_F(ForcedInterrupt, WaitsForInterruptsToBeEnabled) {
  hw_disable_interrupts();
  uint64_t n = m().operations() + 2;
  m().force_interrupt_at_operation(n);
  idle_ops(5);
  EXPECT_TRUE(taken.empty());
  uint64_t sti = m().operations() + 1;
  hw_enable_interrupts();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].op, sti);
}

TEST_F(ForcedInterrupt, ZeroCancels) {
  m().force_interrupt_at_operation(m().operations() + 2);
  m().force_interrupt_at_operation(0);
  idle_ops(5);
  EXPECT_TRUE(taken.empty());
}

TEST_F(ForcedInterrupt, InsideARepeatedOperationComesBetweenElements) {
  hw_bios_set_mode(0x13);
  uint64_t n = m().operations() + 1;
  m().force_interrupt_at_operation(n);
  const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  m().set_port_logging(true);
  hw_out8_block(0x3C9, bytes, 6);
  ASSERT_EQ(taken.size(), 1u);
  // The handler's EOI lands after the first element, before the second.
  const auto& log = m().port_log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0].port, 0x3C9);
  EXPECT_EQ(log[1].port, 0x20);
  EXPECT_EQ(log[2].port, 0x3C9);
}

class FrameLatches : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    hw_bios_set_mode(0x13);
    m().vga().set_frame_listener([this](const sim::Frame& f) { frames_.push_back({f.number, f.start_address, f.pel_panning}); });
  }
  struct Seen {
    uint64_t number;
    uint16_t start;
    uint8_t pan;
  };
  static void write_start(uint16_t a) {
    hw_out16(0x3D4, static_cast<uint16_t>((a & 0xFF) << 8 | 0x0D));
    hw_out16(0x3D4, static_cast<uint16_t>((a >> 8) << 8 | 0x0C));
  }
  static void write_pan(uint8_t v) {
    hw_in8(0x3DA);
    hw_out8(0x3C0, 0x33);
    hw_out8(0x3C0, v);
  }
  const Seen& frame(uint64_t number) {
    for (const Seen& s : frames_)
      if (s.number == number) return s;
    ADD_FAILURE() << "no frame " << number;
    return frames_.front();
  }
  std::vector<Seen> frames_;
};

TEST_F(FrameLatches, StartAddressAtTheRetraceAndPanningAtTheFrameStart) {
  m().run_to_next_retrace_start();
  m().run_for(2 * sim::kPicosPerMicro * 1000);  // into the next frame's picture
  uint64_t f = m().vga().frames_completed();     // the frame being scanned now
  write_start(0x1234);
  write_pan(0x02);
  // Written while the picture is scanned: neither reaches this frame, both the next. Then,
  // written once the retrace after that one has begun: the panning still reaches the frame
  // after it, the start address only the one after that, so that frame shows halves of two.
  m().run_to_next_retrace_start();
  m().run_to_next_retrace_start();
  m().run_for(sim::kPicosPerMicro * 10);
  ASSERT_TRUE(m().vga().input_status(m().now()) & 0x08);
  write_start(0x0F0F);
  write_pan(0x04);
  m().run_for(sim::kPicosPerSecond / 10);
  EXPECT_EQ(frame(f).start, 0x0000);
  EXPECT_EQ(frame(f).pan, 0x00);
  EXPECT_EQ(frame(f + 1).start, 0x1234);
  EXPECT_EQ(frame(f + 1).pan, 0x02);
  EXPECT_EQ(frame(f + 2).start, 0x1234);
  EXPECT_EQ(frame(f + 2).pan, 0x04);
  EXPECT_EQ(frame(f + 3).start, 0x0F0F);
  EXPECT_EQ(frame(f + 3).pan, 0x04);
}

TEST_F(FrameLatches, KeptWithRenderingOff) {
  m().vga().set_rendering(false);
  m().run_to_next_retrace_start();
  m().run_for(2 * sim::kPicosPerMicro * 1000);
  uint64_t f = m().vga().frames_completed();
  write_start(0x0050);
  write_pan(0x06);
  m().run_for(sim::kPicosPerSecond / 20);
  EXPECT_EQ(frame(f + 1).start, 0x0050);
  EXPECT_EQ(frame(f + 1).pan, 0x06);
}

}  // namespace

namespace {

// Input Status #1 answered from the value kept since the last read must be what the beam says.
class InputStatus : public mxtest::SimTest {
 protected:
  uint8_t from_the_beam(sim::Time t) {
    const sim::Vga& v = m().vga();
    sim::BeamPosition b = v.beam(t);
    const sim::FrameGeometry& g = v.geometry();
    bool active = b.line < g.display_lines && b.dot < g.display_chars * g.dots_per_char;
    return static_cast<uint8_t>((active ? 0x00 : 0x01) | (g.in_vertical_retrace(b.line) ? 0x08 : 0x00));
  }
  // Reads at times a polling loop would not keep to: forward in small steps, backward, jumping.
  int mismatches(sim::Time from, sim::Time span) {
    int wrong = 0;
    const sim::Time step = 370'000;  // 0.37 us: several reads per line, not in step with it
    for (sim::Time t = from; t < from + span; t += step) wrong += m().vga().input_status(t) != from_the_beam(t);
    for (sim::Time t = from + span; t > from; t -= 3 * step) wrong += m().vga().input_status(t) != from_the_beam(t);
    uint64_t x = 88172645463325252ULL;
    for (int i = 0; i < 20000; ++i) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      sim::Time t = from + x % span;
      wrong += m().vga().input_status(t) != from_the_beam(t);
    }
    return wrong;
  }
};

TEST_F(InputStatus, KeptAnswerAgreesWithTheBeamAcrossTimingChanges) {
  hw_bios_set_mode(0x13);
  sim::Time two_frames = 2 * sim::kPicosPerSecond / 70;
  EXPECT_EQ(mismatches(m().now(), two_frames), 0);
  // A 480-line timing and a shorter display end: the kept answer must not outlive them.
  m().run_for(sim::kPicosPerSecond / 200);
  hw_out16(0x3D4, 0x0E11);
  hw_out16(0x3D4, 0x0B06);
  hw_out16(0x3D4, 0x3E07);
  EXPECT_EQ(mismatches(m().now(), two_frames), 0);
  // The display end moved above the beam's line while an answer for that line is kept: the
  // timing stays, the line is no longer displayed.
  hw_bios_set_mode(0x13);
  while (!(m().vga().beam(m().now()).line == 350 && m().vga().beam(m().now()).dot < 200)) m().run_for(sim::kPicosPerMicro);
  EXPECT_EQ(hw_in8(0x3DA) & 0x01, 0x00);
  hw_out16(0x3D4, 0x0E11);
  hw_out16(0x3D4, 0x5012);  // display end 151h: 338 lines
  EXPECT_EQ(hw_in8(0x3DA) & 0x01, 0x01);
  EXPECT_EQ(mismatches(m().now(), two_frames), 0);
}

}  // namespace
