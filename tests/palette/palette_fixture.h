// Palettes in mode 0 on the virtual PC: test colours, structured palettes with guard bytes after
// them, and the colour-table writes read back out of the port log.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/display.h"
#include "palette/palette.h"
#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace paltest {

using Rgb = std::array<uint8_t, 3>;

// Colour k of the test palettes: 6-bit components, different from the default table.
inline Rgb test_colour(unsigned k) {
  return {static_cast<uint8_t>((k * 5 + 1) % 64), static_cast<uint8_t>((k * 11 + 7) % 64), static_cast<uint8_t>((63 - k) % 64)};
}

inline std::vector<uint8_t> raw_palette(unsigned n, unsigned first_colour = 0) {
  std::vector<uint8_t> v;
  for (unsigned k = 0; k < n; ++k)
    for (uint8_t c : test_colour(first_colour + k)) v.push_back(c);
  return v;
}

// A PaletteStruct image followed by guard bytes that no operation may touch.
struct StructImage {
  static constexpr uint8_t kGuard = 0xA5;
  uint8_t bytes[2 + 3 * 256 + 16];
  StructImage(uint8_t first, uint8_t count, const std::vector<uint8_t>& triplets) {
    std::memset(bytes, kGuard, sizeof bytes);
    bytes[0] = first;
    bytes[1] = count;
    if (!triplets.empty()) std::memcpy(bytes + 2, triplets.data(), triplets.size());
  }
  PaletteStruct* get() { return reinterpret_cast<PaletteStruct*>(bytes); }
  Rgb colour(unsigned k) const { return {bytes[2 + 3 * k], bytes[3 + 3 * k], bytes[4 + 3 * k]}; }
  bool guard_intact(unsigned count) const {
    for (size_t i = 2 + 3u * count; i < sizeof bytes; ++i)
      if (bytes[i] != kGuard) return false;
    return true;
  }
};

// One colour sent to the DAC: its index write and the three components that followed it.
struct DacWrite {
  uint8_t index;
  Rgb rgb;
  sim::Time time;     // of the index write
  bool in_interrupt;
};

inline std::vector<DacWrite> dac_writes(const std::vector<sim::PortAccess>& log) {
  std::vector<DacWrite> out;
  int component = 3;
  uint8_t index = 0;
  for (const auto& a : log) {
    if (!a.write) continue;
    if (a.port == 0x3C8) {
      index = static_cast<uint8_t>(a.value);
      component = 0;
      out.push_back({index, {}, a.time, a.in_interrupt});
    } else if (a.port == 0x3C9) {
      if (component == 3) {  // a block without its own index write: the DAC index moved on
        out.push_back({static_cast<uint8_t>(++index), {}, a.time, a.in_interrupt});
        component = 0;
      }
      out.back().rgb[component++] = static_cast<uint8_t>(a.value);
    }
  }
  return out;
}

// Colours of a direct load, split where the program read Input Status #1 between two of them.
struct Group {
  unsigned colours;
  sim::Time begun;
};

inline std::vector<Group> retrace_groups(const std::vector<sim::PortAccess>& log) {
  std::vector<Group> groups;
  bool waited = true;
  for (const auto& a : log) {
    if (a.in_interrupt) continue;
    if (!a.write && a.port == 0x3DA) {
      waited = true;
    } else if (a.write && a.port == 0x3C8) {
      if (waited) groups.push_back({0, a.time});
      waited = false;
      ++groups.back().colours;
    }
  }
  return groups;
}

class PaletteTest : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    mx_set_mode(0, 320);
  }
  void TearDown() override { mx_vsync_remove(); }

  Rgb dac(unsigned i) {
    const uint8_t* e = m().vga().dac().entry(static_cast<uint8_t>(i));
    return {e[0], e[1], e[2]};
  }
  bool in_retrace(sim::Time t) { return (m().vga().input_status(t) & 0x08) != 0; }
  // The retrace timer running, past its first interrupt (which falls anywhere in the frame).
  void install_timer() {
    mx_vsync_install(1);
    m().run_for(sim::kPicosPerSecond / 20);
  }
  // Until the interrupt of the next retrace has finished with the mailbox.
  void run_past_next_retrace() {
    m().run_to_next_retrace_start();
    m().run_for(sim::kPicosPerMicro * 500);
  }
};

}  // namespace paltest
