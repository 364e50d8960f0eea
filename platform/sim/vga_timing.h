// Frame geometry as a pure function of the register values: totals, display end, retrace and
// blanking lines, the dot clock, and the size of the picture that scan-out produces.
#pragma once

#include <cstdint>

#include "platform/sim/vga_registers.h"

namespace sim {

constexpr uint32_t kDotClock25 = 25'175'000;
constexpr uint32_t kDotClock28 = 28'322'000;

struct FrameGeometry {
  uint32_t dot_clock_hz = kDotClock25;
  uint32_t dots_per_char = 8;
  uint32_t total_chars = 100;     // CRTC 00h + 5
  uint32_t display_chars = 80;    // CRTC 01h + 1 (at most total_chars)
  uint32_t dots_per_line = 800;
  uint32_t total_lines = 449;     // vertical total + 2
  uint32_t display_lines = 400;   // vertical display end + 1 (at most total_lines)
  uint32_t retrace_start = 412;   // first line of vertical retrace
  uint32_t retrace_lines = 2;     // lines until the 4-bit comparator matches CRTC 11h
  uint32_t blank_start = 406;
  uint32_t blank_end = 441;       // first line after vertical blanking (modulo the total)
  uint32_t line_compare = 1023;
  uint32_t lines_per_row = 2;     // scan lines that show one row of the picture
  bool graphics = true;           // attribute controller graphics mode
  bool pixel8 = true;             // two dots per pixel, 8 bits from the four planes
  uint32_t frame_width = 320;     // pixels of the displayed picture
  uint32_t frame_height = 200;    // rows of the displayed picture

  uint64_t dots_per_frame() const { return static_cast<uint64_t>(dots_per_line) * total_lines; }
  bool in_vertical_retrace(uint32_t line) const;
  double refresh_hz() const { return static_cast<double>(dot_clock_hz) / static_cast<double>(dots_per_frame()); }
};

FrameGeometry compute_geometry(const VgaRegisters& r);

}  // namespace sim
