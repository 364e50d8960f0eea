// A timer interrupt that arrives once the vertical retrace has begun (held back by code that
// keeps interrupts disabled, or an extra request) finds the CRTC's start address latched
// already. Writing a pending flip then would put its panning on the next frame and its start
// address on the one after: a frame of halves. The flip waits for the next interrupt instead.
#include <gtest/gtest.h>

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

TEST_F(LateInterrupt, AFlipPendingWhenTheInterruptComesInsideTheRetraceWaitsForTheNextOne) {
  mx_set_mode(0, 320);
  mx_set_triple_buffer(200);
  mx_vsync_install(1);
  m().vga().set_frame_listener([this](const sim::Frame& f) { frames_.push_back({f.completed_at, f.start_address, f.pel_panning}); });
  m().run_for(sim::kPicosPerSecond / 20);
  m().run_to_next_retrace_start();  // the interrupt of this retrace has been and gone
  m().run_for(10 * sim::kPicosPerMicro);
  ASSERT_TRUE(in_retrace(m().now()));
  m().set_port_logging(true);
  m().clear_port_log();
  m().force_interrupt_at_operation(m().operations() + 2);  // the STI that ends the post
  mx_page_flip(1, 0);                                      // start 16000, panning 2
  ASSERT_EQ(m().interrupt_log().size(), 1u);
  ASSERT_TRUE(in_retrace(m().interrupt_log()[0].time));  // it came inside the retrace
  Time next_retrace = m().vga().next_retrace_start(m().now());
  m().run_for(sim::kPicosPerSecond / 20);

  // Written once, by the next interrupt, before its retrace: start address and panning together.
  auto starts = mxtest::writes(m().port_log(), 0x3D4);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].value, 0x800D);
  EXPECT_EQ(starts[1].value, 0x3E0C);
  EXPECT_LT(starts[1].time, next_retrace);
  EXPECT_GT(starts[0].time, m().interrupt_log()[0].time + 1000 * sim::kPicosPerMicro);
  // Every frame shows the old page or the new one whole, the new one from after that retrace.
  bool seen_new = false;
  for (const Shown& f : frames_) {
    bool old_page = f.start == 0 && f.pan == 0, new_page = f.start == 16000 && f.pan == 2;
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
}

}  // namespace
