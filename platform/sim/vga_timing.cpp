#include "platform/sim/vga_timing.h"

#include <algorithm>

namespace sim {

bool FrameGeometry::in_vertical_retrace(uint32_t line) const {
  uint32_t end = retrace_start + retrace_lines;
  if (line >= retrace_start && line < end) return true;
  return end > total_lines && line < end - total_lines;  // a retrace running past the total wraps
}

FrameGeometry compute_geometry(const VgaRegisters& r) {
  FrameGeometry g;
  const uint8_t* c = r.crtc;
  auto bit = [](uint8_t v, int b) { return static_cast<uint32_t>((v >> b) & 1); };

  g.dot_clock_hz = r.clock_select() == 1 ? kDotClock28 : kDotClock25;  // 2 and 3 are external clocks: taken as 25 MHz
  if (r.dot_clock_half()) g.dot_clock_hz /= 2;
  g.dots_per_char = r.dots8() ? 8 : 9;
  g.total_chars = c[kCrtcHorizontalTotal] + 5u;
  g.display_chars = std::min<uint32_t>(c[kCrtcHorizontalDisplayEnd] + 1u, g.total_chars);
  g.dots_per_line = g.total_chars * g.dots_per_char;

  const uint8_t ov = c[kCrtcOverflow], msl = c[kCrtcMaxScanLine];
  g.total_lines = (c[kCrtcVerticalTotal] | bit(ov, 0) << 8 | bit(ov, 5) << 9) + 2u;
  g.display_lines = std::min<uint32_t>((c[kCrtcVerticalDisplayEnd] | bit(ov, 1) << 8 | bit(ov, 6) << 9) + 1u, g.total_lines);
  g.retrace_start = c[kCrtcVerticalRetraceStart] | bit(ov, 2) << 8 | bit(ov, 7) << 9;
  uint32_t match = c[kCrtcVerticalRetraceEnd] & 0x0F;
  g.retrace_lines = ((match - (g.retrace_start + 1)) & 0x0F) + 1;  // first line after the start whose low 4 bits match
  g.blank_start = c[kCrtcStartVerticalBlank] | bit(ov, 3) << 8 | bit(msl, 5) << 9;
  uint32_t blank_len = ((c[kCrtcEndVerticalBlank] - (g.blank_start + 1)) & 0xFF) + 1;  // 8-bit comparator
  g.blank_end = (g.blank_start + blank_len) % g.total_lines;
  g.line_compare = c[kCrtcLineCompare] | bit(ov, 4) << 8 | bit(msl, 6) << 9;

  g.graphics = r.attr_graphics();
  g.pixel8 = r.pixel8();
  uint32_t scan_repeat = r.double_scan() ? 2 : 1;
  // In graphics modes a row repeats for Maximum Scan Line + 1 lines; in text modes every scan line
  // shows a different line of the glyphs, so a picture row is one scan line.
  g.lines_per_row = (g.graphics ? r.max_scan_line() + 1u : 1u) * scan_repeat;
  g.frame_width = g.display_chars * g.dots_per_char / (g.pixel8 ? 2 : 1);
  g.frame_height = (g.display_lines + g.lines_per_row - 1) / g.lines_per_row;
  return g;
}

}  // namespace sim
