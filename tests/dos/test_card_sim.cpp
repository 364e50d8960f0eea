#include "tests/dos/test_card_sim.h"

#include "platform/sim/machine.h"
#include "vsync/vsync.h"

TestCardRun run_test_card_on_sim(const TestCardOptions& options) {
  sim::Machine& m = sim::machine();
  TestCardRun run;
  size_t output_before = m.stdout_text().size();
  // The card holds its still picture until it removes the retrace timer (then it clears display
  // memory and returns to text mode): the last frame finished with the timer in place shows it.
  m.vga().set_frame_listener([&run, &m](const sim::Frame& f) {
    if (f.text || vsync_installed == 0) return;
    run.held = f;
    run.have_held = true;
    const sim::FrameGeometry& g = m.vga().geometry();
    run.held_ticks_per_frame = 1193182.0 * static_cast<double>(g.dots_per_frame()) / g.dot_clock_hz;
  });
  test_card_run(options);
  m.vga().set_frame_listener(nullptr);
  run.report = m.stdout_text().substr(output_before);
  return run;
}
