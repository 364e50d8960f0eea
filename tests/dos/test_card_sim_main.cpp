// Runs the test card on the virtual PC and writes the frame it held as a PNG, for holding it
// against the same program's picture in another PC.
//   test-card-sim OUTPUT.png [HOLD [ANIMATE]]
#include <cstdio>
#include <string>

#include "platform/host/png_file.h"
#include "platform/sim/machine.h"
#include "tests/dos/test_card_sim.h"

int main(int argc, char** argv) {
  TestCardOptions options;
  if (argc < 2 || !test_card_parse(argc - 1, argv + 1, &options) || options.hold_frames == 0) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [HOLD [ANIMATE]]   (frame counts, HOLD at least 1)\n", argv[0]);
    return 2;
  }
  sim::machine().set_stdout_echo(false);
  TestCardRun run = run_test_card_on_sim(options);
  if (!run.have_held) {
    std::fprintf(stderr, "test-card-sim: the card showed no graphics frame\n");
    return 1;
  }
  std::string error;
  if (!host::write_png(argv[1], run.held.width, run.held.height, run.held.rgb.data(), error)) {
    std::fprintf(stderr, "test-card-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", run.report.c_str());
  return 0;
}
