/* tiles: a sprite sheet from tiles.png (128 x 16 pixels), written by mximg.
   Give &tiles_sheet to the sprites that show it; load its colours with
   mx_put_palette_raw(tiles_palette, tiles_colours, tiles_first). */
#pragma once

#include "mx.h"

#ifdef __cplusplus
extern "C" {
#endif
extern const PlanarBitmap* const tiles_bitmaps[8];  /* frame f, phase p at f * 1 + p */
extern const SpriteSheet tiles_sheet;  /* 8 frames of 16 x 16 pixels */
extern const uint16_t tiles_first;    /* the DAC entry of the palette's first colour */
extern const uint16_t tiles_colours;  /* colours in the palette */
extern const uint8_t tiles_palette[96];  /* red, green, blue, 0 to 63 */
#ifdef __cplusplus
}
#endif
