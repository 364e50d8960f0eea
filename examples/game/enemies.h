/* enemies: a sprite sheet from enemies.png (64 x 16 pixels), written by mximg.
   Give &enemies_sheet to the sprites that show it; load its colours with
   mx_put_palette_raw(enemies_palette, enemies_colours, enemies_first). */
#pragma once

#include "mx.h"

#ifdef __cplusplus
extern "C" {
#endif
extern const PlanarBitmap* const enemies_bitmaps[4];  /* frame f, phase p at f * 1 + p */
extern const CompiledSprite* const enemies_compiled[4];  /* frame f */
extern const SpriteSheet enemies_sheet;  /* 4 frames of 16 x 16 pixels */
extern const uint16_t enemies_first;    /* the DAC entry of the palette's first colour */
extern const uint16_t enemies_colours;  /* colours in the palette */
extern const uint8_t enemies_palette[96];  /* red, green, blue, 0 to 63 */
#ifdef __cplusplus
}
#endif
