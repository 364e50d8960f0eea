/*
 * Writes one DAC entry: the index goes first, as it selects where the three data bytes land.
 */
#include "palette/palette.h"
#include "platform/hw.h"
#include "platform/ports.h"

void mx_set_color(uint16_t index, uint16_t red, uint16_t green, uint16_t blue) {
  hw_out8(kDacWriteIndex, static_cast<uint8_t>(index));
  hw_out8(kDacData, static_cast<uint8_t>(red));
  hw_out8(kDacData, static_cast<uint8_t>(green));
  hw_out8(kDacData, static_cast<uint8_t>(blue));
}
