#include "display/status_poll.h"
#include "palette/palette.h"
#include "platform/hw.h"
#include "platform/ports.h"

void mx_get_palette_raw(uint8_t* triplets, uint16_t count, uint16_t first_index) {
  if (count == 0) return;
  wait_retrace_start();
  hw_out8(kDacReadIndex, static_cast<uint8_t>(first_index));
  // One run of reads; the DAC's read index wraps at 256 by itself.
  uint32_t left = static_cast<uint32_t>(count) * 3u;
  while (left != 0) {
    uint16_t n = left > 0xFFFFu ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(left);
    hw_in8_block(kDacData, triplets, n);
    triplets += n;
    left -= n;
  }
}

void mx_get_palette_struct(PaletteStruct* palette, uint16_t count, uint16_t first_index) {
  palette->first_index = static_cast<uint8_t>(first_index);
  palette->count = static_cast<uint8_t>(count);  // 256 colours are read in full but stored as 0
  mx_get_palette_raw(palette_triplets(palette), count, first_index);
}
