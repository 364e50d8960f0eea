// The table of the fourteen modes as the README shows it, measured on the virtual PC: each mode
// set with its visible width as the logical width, its size from display_state, its refresh rate
// from the time between retrace starts, and how many pages of the full visible height fit in
// the 64 KB of a plane.
//   mode-table               prints the table (Markdown)
//   mode-table --check FILE  fails unless FILE holds exactly that table
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "display/display.h"
#include "platform/sim/machine.h"
#include "tests/support/library_reset.h"

namespace {

std::string measured_table() {
  std::string out =
      "| mode | size (pixels) | refresh rate | pages of the full height that fit |\n"
      "|---|---|---|---|\n";
  sim::Machine& m = sim::machine();
  for (int mode = 0; mode < kModeCount; ++mode) {
    m.reset();
    m.set_stdout_echo(false);
    mxtest::reset_library_records();
    mx_set_mode(static_cast<int16_t>(mode), 0);
    const DisplayState& d = display_state;
    // The first frames after a mode set may still run at the old timing.
    for (int i = 0; i < 3; ++i) m.run_to_next_retrace_start();
    const int kFrames = 20;
    sim::Time t0 = m.now();
    for (int i = 0; i < kFrames; ++i) m.run_to_next_retrace_start();
    double hz = static_cast<double>(kFrames) * static_cast<double>(sim::kPicosPerSecond) / static_cast<double>(m.now() - t0);
    char row[128];
    std::snprintf(row, sizeof row, "| %d | %d × %u | %.3f Hz | %d |\n", mode, d.phys_width, d.phys_height, hz,
                  d.max_height / static_cast<int>(d.phys_height));
    out += row;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string table = measured_table();
  if (argc == 1) {
    std::fputs(table.c_str(), stdout);
    return 0;
  }
  if (argc != 3 || std::string(argv[1]) != "--check") {
    std::fputs("usage: mode-table [--check FILE]\n", stderr);
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "mode-table: cannot read %s\n", argv[2]);
    return 2;
  }
  if (text.str().find(table) == std::string::npos) {
    std::fprintf(stderr, "mode-table: %s does not hold the table of the modes as the virtual PC measures them:\n%s",
                 argv[2], table.c_str());
    return 1;
  }
  std::printf("%s: the table of the 14 modes is the virtual PC's\n", argv[2]);
  return 0;
}
