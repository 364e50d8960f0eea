// A timer interrupt that arrives once the vertical retrace has begun (held back by code that
// keeps interrupts disabled, or an extra request) finds the CRTC's start address latched
// already. Writing a pending flip then would put its panning on the next frame and its start
// address on the one after: a frame of halves. The flip waits for the next interrupt instead,
// and goes at that one, whenever it comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/display.h"
#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace {

using sim::Time;

class LateInterrupt : public mxtest::SimTest {
 protected:
  struct Shown {
    Time completed;
    uint16_t start;
    uint8_t pan;
  };
  bool in_retrace(Time t) { return (m().vga().input_status(t) & 0x08) != 0; }
  std::vector<Shown> frames_;
};

// Twice: the second late interrupt must hold its flip back as the first did, though the first
// flip's hold is over.
TEST_F(LateInterrupt, AFlipPendingWhenTheInterruptComesInsideTheRetraceWaitsForTheNextOne) {
  mx_set_mode(0, 320);
  mx_set_triple_buffer(200);
  mx_vsync_install(1);
  m().vga().set_frame_listener([this](const sim::Frame& f) { frames_.push_back({f.completed_at, f.start_address, f.pel_panning}); });
  m().run_for(sim::kPicosPerSecond / 20);
  uint16_t old_start = 0;
  uint8_t old_pan = 0;
  for (uint16_t new_start : {16000, 32000}) {
    SCOPED_TRACE(new_start == 16000 ? "first flip" : "second flip");
    m().run_to_next_retrace_start();  // the interrupt of this retrace has been and gone
    m().run_for(10 * sim::kPicosPerMicro);
    ASSERT_TRUE(in_retrace(m().now()));
    m().set_port_logging(true);
    m().clear_port_log();
    frames_.clear();
    m().force_interrupt_at_operation(m().operations() + 2);  // the STI that ends the post
    mx_page_flip(1, 0);                                      // the next page, panning 2
    ASSERT_EQ(m().interrupt_log().size(), 1u);
    ASSERT_TRUE(in_retrace(m().interrupt_log()[0].time));  // it came inside the retrace
    Time next_retrace = m().vga().next_retrace_start(m().now());
    m().run_for(sim::kPicosPerSecond / 20);

    // Written once, by the next interrupt, before its retrace: start address and panning together.
    auto starts = mxtest::writes(m().port_log(), 0x3D4);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].value, (new_start & 0xFF) << 8 | 0x0D);
    EXPECT_EQ(starts[1].value, (new_start >> 8) << 8 | 0x0C);
    EXPECT_LT(starts[1].time, next_retrace);
    EXPECT_GT(starts[0].time, m().interrupt_log()[0].time + 1000 * sim::kPicosPerMicro);
    // Every frame shows the old page or the new one whole, the new one from after that retrace.
    bool seen_new = false;
    for (const Shown& f : frames_) {
      bool old_page = f.start == old_start && f.pan == old_pan, new_page = f.start == new_start && f.pan == 2;
      EXPECT_TRUE(old_page || new_page) << "a frame shows start " << f.start << " with panning " << int(f.pan);
      if (new_page && !seen_new) {
        EXPECT_GT(f.completed, next_retrace);
      }
      if (f.completed > next_retrace) {
        EXPECT_TRUE(new_page);
      }
      seen_new = seen_new || new_page;
    }
    EXPECT_TRUE(seen_new);
    m().set_port_logging(false);
    old_start = new_start;
    old_pan = 2;
  }
}

// The timer keeps the period of the mode it was installed in. In a mode whose frame is shorter
// by about the interrupt's lead (mode 3 after mode 1, as the fuzzer found) every interrupt lands
// inside the retrace, and a flip that waited for one that did not never went: the next page flip
// waited for it for ever. A flip held back once goes at the next interrupt, late or not.
TEST_F(LateInterrupt, AFlipGoesWithinTwoRetracesWhenEveryInterruptComesInsideTheRetrace) {
  mx_set_mode(1, 320);
  mx_vsync_install(1);
  mx_set_mode(3, 360);  // the timer installed, its period 1's
  m().vga().set_rendering(false);
  m().run_for(sim::kPicosPerSecond / 10);
  m().set_port_logging(true);  // and with it the interrupts
  m().clear_port_log();
  m().run_for(sim::kPicosPerSecond / 10);
  m().set_port_logging(false);
  // Every interrupt finds the retrace begun: its first read of Input Status #1 has the bit set.
  size_t interrupts = 0, late = 0;
  const auto& log = m().port_log();
  for (const auto& e : m().interrupt_log()) {
    if (e.vector != 0x08) continue;
    ++interrupts;
    auto first = std::find_if(log.begin(), log.end(), [&](const sim::PortAccess& a) { return a.time >= e.time && a.port == 0x3DA && !a.write; });
    late += first != log.end() && (first->value & 0x08) != 0 ? 1 : 0;
  }
  ASSERT_GT(interrupts, 4u);
  ASSERT_EQ(late, interrupts) << "the case needs every interrupt inside the retrace";

  for (uint16_t x : {4, 8, 12}) {
    uint32_t before = retrace_count;
    mx_set_start_address(x, 0);
    while (vsync_requests.flip_pending != 0 && retrace_count - before < 10) hw_pause();
    ASSERT_EQ(vsync_requests.flip_pending, 0) << "a flip still waiting after " << retrace_count - before << " retraces";
    EXPECT_LE(retrace_count - before, 2u);
    EXPECT_EQ(m().vga().regs().start_address(), x / 4);
  }
}

}  // namespace
