// A displayed picture: palette indices and the RGB the DAC turned them into, row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sim/clock.h"

namespace sim {

struct Frame {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> index;   // width x height DAC indices (what the attribute controller sent)
  std::vector<uint32_t> rgb;    // width x height 0xFFRRGGBB, 8 bits per component
  uint64_t number = 0;          // frames completed before this one since reset
  Time completed_at = 0;        // end of the last displayed line
  bool text = false;            // an alphanumeric-mode picture (one row per scan line)
  uint16_t start_address = 0;   // CRTC start address latched at the retrace before this frame
  uint8_t pel_panning = 0;      // Horizontal PEL Panning register as taken at the frame's start

  uint8_t index_at(uint32_t x, uint32_t y) const { return index[static_cast<size_t>(y) * width + x]; }
  uint32_t rgb_at(uint32_t x, uint32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

}  // namespace sim
