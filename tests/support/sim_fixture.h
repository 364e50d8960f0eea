// A fresh virtual PC for every test, and small helpers for looking at it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sim/machine.h"
#include "tests/support/library_reset.h"

namespace mxtest {

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::machine().reset();
    sim::machine().set_stdout_echo(false);
    reset_library_records();
  }
  sim::Machine& m() { return sim::machine(); }
  // The port accesses the code between the two makes, from an empty log.
  void start_log() {
    m().clear_port_log();
    m().set_port_logging(true);
  }
  std::vector<sim::PortAccess> stop_log() {
    m().set_port_logging(false);
    return m().port_log();
  }
};

// Port writes of the log, optionally only those to one port.
inline std::vector<sim::PortAccess> writes(const std::vector<sim::PortAccess>& log, int port = -1) {
  std::vector<sim::PortAccess> out;
  for (const auto& a : log)
    if (a.write && (port < 0 || a.port == port)) out.push_back(a);
  return out;
}

// Latches PIT channel 0 and reads it, low byte then high byte, through the platform operations.
inline uint16_t latch_pit() {
  hw_out8(0x43, 0x00);
  uint8_t lo = hw_in8(0x40);
  uint8_t hi = hw_in8(0x40);
  return static_cast<uint16_t>(lo | hi << 8);
}

inline void wait_retrace_start() {
  while (hw_in8(0x3DA) & 0x08) {
  }
  while (!(hw_in8(0x3DA) & 0x08)) {
  }
}

}  // namespace mxtest
