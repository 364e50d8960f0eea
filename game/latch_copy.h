// Whole columns copied through the latches, as the sprite sets and the tile maps move them: the
// Map Mask at all four planes and the Bit Mask at 00h set once for a run of copies, then one
// repeated byte move a row (each byte read loads the four latches, each byte written stores
// them: four pixels a byte, nothing through the processor), and the Bit Mask back at FFh at the
// end. Internal to game/.
#pragma once

#include <stdint.h>

#include "platform/hw.h"
#include "platform/ports.h"

inline void latch_copy_begin(void) {
  hw_out16(kSequencerIndex, index_data(kSeqMapMask, 0x0F));
  hw_out16(kGraphicsIndex, index_data(kGcBitMask, 0x00));
}

// `rows` rows of `columns` bytes, each row `source_line` and `dest_line` bytes after the last.
inline void latch_copy_rows(uint16_t dest, uint16_t source, uint16_t columns, uint16_t rows, uint16_t dest_line,
                            uint16_t source_line) {
  for (uint16_t r = 0; r < rows; ++r) {
    hw_video_move8(dest, source, columns, false);
    dest = static_cast<uint16_t>(dest + dest_line);
    source = static_cast<uint16_t>(source + source_line);
  }
}

inline void latch_copy_end(void) { hw_out16(kGraphicsIndex, index_data(kGcBitMask, 0xFF)); }
