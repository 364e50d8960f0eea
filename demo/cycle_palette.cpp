#include <string.h>

#include "demo/palette_cycler.h"
#include "palette/palette.h"

uint8_t palette_band[96];
int16_t cycle_countdown = 4;

// Called by the retrace interrupt once per retrace; every fourth call the band moves one
// colour towards its start and its first 16 colours are posted for the next retrace.
void cycle_palette(void) {
  cycle_countdown = static_cast<int16_t>(cycle_countdown - 1);
  if (cycle_countdown != 0) return;
  cycle_countdown = 4;
  uint8_t first[3] = {palette_band[0], palette_band[1], palette_band[2]};
  memmove(palette_band, palette_band + 3, 93);
  palette_band[93] = first[0];
  palette_band[94] = first[1];
  palette_band[95] = first[2];
  mx_put_palette_raw(palette_band, 16, 16);
}
