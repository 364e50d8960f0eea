#include <string.h>

#include "palette/palette.h"

// In place: the colour that falls off one end is kept aside while the others move three bytes.
void mx_rotate_palette_raw(uint8_t* triplets, uint16_t direction, uint16_t count) {
  if (count == 0) return;  // nothing to rotate, and no move of -3 bytes
  size_t rest = static_cast<size_t>(count - 1u) * 3u;
  uint8_t saved[3];
  if (direction != 0) {  // towards the start: colour 0 goes to the end
    memcpy(saved, triplets, 3);
    memmove(triplets, triplets + 3, rest);
    memcpy(triplets + rest, saved, 3);
  } else {  // towards the end: the last colour comes first
    memcpy(saved, triplets + rest, 3);
    memmove(triplets + 3, triplets, rest);
    memcpy(triplets, saved, 3);
  }
}

void mx_rotate_palette_struct(PaletteStruct* palette, uint16_t direction) {
  mx_rotate_palette_raw(palette_triplets(palette), direction, palette->count);
}
