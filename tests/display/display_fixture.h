// Mode-set fixture: looks at the displayed frames the way a monitor would.
#pragma once

#include "display/display.h"
#include "draw/draw.h"
#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace mxtest {

class DisplayTest : public SimTest {
 protected:
  void TearDown() override { mx_vsync_remove(); }

  // The first frame scanned entirely after now (the start address is latched at its retrace).
  const sim::Frame& next_whole_frame() {
    m().run_to_next_retrace_start();
    uint64_t n = m().vga().frames_completed();
    while (m().vga().frames_completed() < n + 1) m().run_for(sim::kPicosPerMicro * 200);
    return m().vga().last_frame();
  }
  // Pixel (x, y) of the page at `page` in the current layout, straight from the planes.
  uint8_t page_pixel(uint16_t page, int x, int y) {
    return m().vga().page_pixel(page, display_state.bytes_per_line, x, y);
  }
  // Writes a pattern that encodes (x, y) into the whole 64 KB of every plane, through the planes.
  static uint8_t pattern(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13 + (x >> 5) + (y >> 4) * 3); }
  void fill_pattern(uint16_t page) {
    uint16_t bpl = display_state.bytes_per_line;
    int rows = 65536 / bpl;
    for (int p = 0; p < 4; ++p) {
      mx_select_plane(static_cast<uint16_t>(p));
      for (int y = 0; y < rows; ++y)
        for (int c = 0; c < bpl; ++c)
          m().vga().memory().plane(p)[static_cast<uint16_t>(page + y * bpl + c)] = pattern(4 * c + p, y);
    }
    hw_out16(0x3C4, 0x0F02);
  }
};

}  // namespace mxtest
