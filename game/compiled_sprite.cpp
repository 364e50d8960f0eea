#include "display/display_state.h"
#include "display/page_offset.h"
#include "game/game.h"
#include "platform/hw.h"
#include "platform/ports.h"

// The plane walk of the planar puts: block k of a sprite at x goes to plane (x + k) mod 4, one
// column further right once the plane has wrapped past 3. The compiled blocks do the stores.
uint16_t mx_put_compiled_sprite(int16_t x, int16_t y, uint16_t page, const CompiledSprite* sprite) {
  const DisplayState& d = display_state;
  const int32_t last_column = d.bytes_per_line - 1, last_line = d.max_height - 1;
  const int32_t left = 4 * (d.clip_left < 0 ? 0 : d.clip_left), top = d.clip_top < 0 ? 0 : d.clip_top;
  const int32_t right = 4 * (d.clip_right > last_column ? last_column : d.clip_right) + 3;
  const int32_t bottom = d.clip_bottom > last_line ? last_line : d.clip_bottom;
  if (x < left || y < top || x + 4 * sprite->width - 1 > right || y + sprite->height - 1 > bottom) return 1;
  uint16_t dest = page_offset(page, static_cast<uint16_t>(x >> 2), static_cast<uint16_t>(y), d.bytes_per_line);
  uint8_t planes = static_cast<uint8_t>(0x11 << (x & 3));  // the plane in both nibbles: the wrap shows as 11h
  hw_out8(kSequencerIndex, kSeqMapMask);
  for (int k = 0; k < 4; ++k) {
    if (sprite->block[k] != nullptr) {
      hw_out8(kSequencerData, planes);
      sprite->block[k](dest, d.bytes_per_line);
    }
    planes = static_cast<uint8_t>(planes << 1 | planes >> 7);
    if (planes == 0x11) dest = static_cast<uint16_t>(dest + 1);
  }
  return 0;
}
