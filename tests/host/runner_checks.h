// What the tests expect of any run of the square program: its report on standard output and
// nothing else there, with the figures of the retrace timer.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "display/display.h"
#include "platform/sim/machine.h"
#include "tests/host/child_process.h"
#include "tests/host/square_program.h"

namespace hosttest {

// Everything a run is given: a working folder, and a separate one for its standard streams.
struct Workplace {
  TempDir work, io;
  // The environment of a machine without a display.
  ChildOptions headless_env() const { return headless_in(work.path()); }
};

// The refresh period of mode 0 on the virtual PC, in seconds, from its timing registers.
inline double mode0_period() {
  sim::machine().reset();
  sim::machine().set_stdout_echo(false);
  mx_set_mode(0, 320);
  const sim::FrameGeometry& g = sim::machine().vga().geometry();
  double p = static_cast<double>(g.dots_per_frame()) / g.dot_clock_hz;
  sim::machine().reset();
  return p;
}

// Two right-aligned lines of eight columns, no newline after the second, and the figures of a
// timer that measured mode 0's retrace.
inline void expect_report(const std::string& out) {
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out, m, std::regex("([ 0-9]{8}) vsyncs/s\n([ 0-9]{8}) clicks/vsync")))
      << "standard output: [" << out << "]";
  int per_second = std::stoi(m[1]), ticks = std::stoi(m[2]);
  double expected_ticks = sim::kPitHz * mode0_period();
  EXPECT_NEAR(ticks, expected_ticks, 2.0);
  EXPECT_EQ(per_second, 1193000 / ticks);
}

// The square's colour as the DAC shows it after the mode set.
inline uint32_t square_rgb() {
  sim::machine().reset();
  sim::machine().set_stdout_echo(false);
  mx_set_mode(0, 320);
  uint32_t c = sim::machine().vga().dac().rgb(kSquareColour) & 0xFFFFFF;
  sim::machine().reset();
  return c;
}

}  // namespace hosttest
