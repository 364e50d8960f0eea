// The test card on the virtual PC, as a front end runs it: the frame on display while the still
// card was held, and the program's standard output.
#pragma once

#include <string>

#include "platform/sim/frame.h"
#include "tests/dos/test_card.h"

struct TestCardRun {
  sim::Frame held;     // the last picture finished while the retrace timer was installed: the still card
  bool have_held = false;
  double held_ticks_per_frame = 0;  // timer ticks one frame of the held picture lasted, from the CRTC timing
  std::string report;  // what the program wrote to standard output
};

TestCardRun run_test_card_on_sim(const TestCardOptions& options);
