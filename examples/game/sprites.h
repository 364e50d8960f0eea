/* sprites: a sprite sheet from sprites.png (112 x 16 pixels), written by mximg.
   Give &sprites_sheet to the sprites that show it; load its colours with
   mx_put_palette_raw(sprites_palette, sprites_colours, sprites_first). */
#pragma once

#include "mx.h"

#ifdef __cplusplus
extern "C" {
#endif
extern const PlanarBitmap* const sprites_bitmaps[7];  /* frame f, phase p at f * 1 + p */
extern const SpriteSheet sprites_sheet;  /* 7 frames of 16 x 16 pixels */
extern const uint16_t sprites_first;    /* the DAC entry of the palette's first colour */
extern const uint16_t sprites_colours;  /* colours in the palette */
extern const uint8_t sprites_palette[96];  /* red, green, blue, 0 to 63 */
#ifdef __cplusplus
}
#endif
