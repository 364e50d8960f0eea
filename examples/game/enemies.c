/* enemies: a sprite sheet from enemies.png (64 x 16 pixels), written by mximg. */
#include "enemies.h"

#ifdef __cplusplus
extern "C" {
#endif
/* Holds four 16 x 16 frames in two forms: byte arrays with all their pixels, and straight-line
   routines that write just the nonzero pixels to display memory. A sheet ties both forms together
   under one frame number. Each routine takes in o the offset of the sprite's top left byte, in
   line the bytes from one line to the next, and covers one plane. It does not select that plane,
   so the caller has to do so before the call. Zero pixels get no store, which leaves the
   background standing. A change to a frame has to be made in both forms, or they show different
   pictures. */
static const uint8_t enemies_0_0[258] = {
    4, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4,
    0, 4, 0, 4, 14, 4, 0, 14, 14, 0, 0, 14, 15, 0, 0, 14,
    15, 0, 0, 14, 15, 0, 0, 14, 15, 0, 0, 14, 14, 0, 0, 4,
    14, 4, 0, 4, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 4, 0, 14, 14, 0, 0, 14, 14, 0, 0, 14, 14, 0, 0, 14,
    15, 0, 0, 14, 15, 0, 0, 14, 14, 0, 0, 14, 14, 0, 0, 14,
    14, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0,
    0, 0, 0, 14, 14, 0, 0, 14, 14, 0, 0, 14, 14, 0, 0, 15,
    14, 0, 0, 15, 14, 0, 0, 14, 14, 0, 0, 14, 14, 0, 0, 14,
    14, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0,
    4, 0, 4, 14, 4, 0, 0, 14, 14, 0, 0, 15, 14, 0, 0, 15,
    14, 0, 0, 15, 14, 0, 0, 15, 14, 0, 0, 14, 14, 0, 4, 14,
    4, 0, 4, 0, 4, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0,
};
static const uint8_t enemies_1_0[258] = {
    4, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 14, 0, 0, 14, 14, 0, 0, 14, 15, 0, 0, 14,
    15, 0, 0, 14, 15, 0, 0, 14, 15, 4, 0, 14, 14, 4, 0, 0,
    14, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0,
    4, 0, 4, 14, 14, 0, 4, 14, 14, 0, 4, 14, 14, 0, 0, 14,
    15, 0, 0, 14, 15, 0, 0, 14, 14, 4, 0, 14, 14, 4, 0, 14,
    14, 4, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0,
    4, 0, 4, 14, 14, 0, 4, 14, 14, 0, 4, 14, 14, 0, 0, 15,
    14, 0, 0, 15, 14, 0, 0, 14, 14, 4, 0, 14, 14, 4, 0, 14,
    14, 4, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0,
    0, 0, 0, 14, 0, 0, 4, 14, 14, 0, 4, 15, 14, 0, 0, 15,
    14, 0, 0, 15, 14, 0, 0, 15, 14, 0, 0, 14, 14, 0, 0, 14,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0,
};
static const uint8_t enemies_2_0[258] = {
    4, 16, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0,
    4, 0, 0, 0, 14, 0, 0, 14, 14, 0, 0, 14, 15, 0, 0, 14,
    15, 4, 0, 14, 15, 4, 0, 14, 15, 0, 0, 14, 14, 0, 0, 0,
    14, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 14, 14, 0, 0, 14, 14, 0, 0, 14, 14, 0, 4, 14,
    15, 4, 4, 14, 15, 4, 0, 14, 14, 0, 0, 14, 14, 0, 0, 14,
    14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 14, 14, 0, 0, 14, 14, 0, 0, 14, 14, 0, 4, 15,
    14, 4, 4, 15, 14, 4, 0, 14, 14, 0, 0, 14, 14, 0, 0, 14,
    14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4,
    0, 0, 0, 14, 0, 0, 0, 14, 14, 0, 0, 15, 14, 0, 4, 15,
    14, 0, 4, 15, 14, 0, 0, 15, 14, 0, 0, 14, 14, 0, 0, 14,
    0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0,
    0, 0,
};
static const uint8_t enemies_3_0[258] = {
    4, 16, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0,
    0, 0, 0, 0, 14, 0, 0, 14, 14, 4, 0, 14, 15, 4, 0, 14,
    15, 0, 0, 14, 15, 0, 0, 14, 15, 0, 0, 14, 14, 0, 0, 0,
    14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4,
    0, 0, 0, 14, 14, 4, 0, 14, 14, 4, 0, 14, 14, 4, 0, 14,
    15, 0, 0, 14, 15, 0, 4, 14, 14, 0, 4, 14, 14, 0, 4, 14,
    14, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4,
    0, 0, 0, 14, 14, 4, 0, 14, 14, 4, 0, 14, 14, 4, 0, 15,
    14, 0, 0, 15, 14, 0, 4, 14, 14, 0, 4, 14, 14, 0, 4, 14,
    14, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 14, 0, 0, 0, 14, 14, 0, 0, 15, 14, 0, 0, 15,
    14, 0, 0, 15, 14, 0, 4, 15, 14, 0, 4, 14, 14, 0, 0, 14,
    0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0,
    0, 0,
};
/* With one phase a frame, the index f * 1 + p is just the frame number. The casts convert nothing:
   they read the arrays in place, so the two size bytes have to stay in front of the planes. */
const PlanarBitmap* const enemies_bitmaps[4] = {
    (const PlanarBitmap*)enemies_0_0,
    (const PlanarBitmap*)enemies_1_0,
    (const PlanarBitmap*)enemies_2_0,
    (const PlanarBitmap*)enemies_3_0,
};
static void enemies_0_block0(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + 2u * line);
  /* Bytes 0 to 2 of this line are zero and get no store; byte 3 is pixel 4 * 3 + 0 = 12. */
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  /* A word goes out low byte first: 0x0E04 puts 0x04 at o + 1 and 0x0E at o + 2. It saves a store,
     but is possible only where two neighbouring bytes are both nonzero. */
  hw_video_write16((uint16_t)(o + 1u), 0x0E04);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E04);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  (void)line;
}
static void enemies_0_block1(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + 3u * line);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  (void)line;
}
/* The mirror image of enemies_0_block1, as frame 0 is the same from left and right: pixel x
   matches pixel 15 - x. The lone byte at o + 3 there, pixel 13, becomes the one at o + 0 here,
   pixel 2. */
static void enemies_0_block2(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + 3u * line);
  hw_video_write8((uint16_t)(o + 0u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  /* The mirror of 0x0F0E in block 1 on the same line: 0x0F comes first here, at pixel 4 * 1 + 2 =
     6, where block 1 has it at pixel 9. */
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 0u), 0x04);
  (void)line;
}
static void enemies_0_block3(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + 2u * line);
  hw_video_write8((uint16_t)(o + 0u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 0u), 0x04);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  /* Three nonzero bytes in a row take a word and a byte. A second word would also write byte 3,
     which is zero, and so would punch a black pixel into the background. */
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 0u), 0x04);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 0u), 0x04);
  (void)line;
}
/* frame 0: 52 stores */
static const CompiledSprite enemies_compiled_0 = {4, 16, { enemies_0_block0, enemies_0_block1, enemies_0_block2, enemies_0_block3 }};
static void enemies_1_block0(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + 4u * line);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + 2u * line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  (void)line;
}
/* Touches every line from 1 to 14, which makes it one of the two longest routines of the frame: 20
   of its 64 stores, a word counting as one. */
static void enemies_1_block1(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  /* Bytes 0 to 2 become 0x04, 0x0E, 0x0E, which are pixels 1, 5 and 9. */
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  (void)line;
}
static void enemies_1_block2(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  /* On this line and the next 0x0F is at byte 1, pixel 6; in block 1 it is at byte 2, pixel 9. */
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  (void)line;
}
static void enemies_1_block3(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + 2u * line);
  hw_video_write8((uint16_t)(o + 1u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  /* The 0x0F sits in the high byte and so lands at o + 1, pixel 7, with 0x04 before it at pixel 3. */
  hw_video_write16((uint16_t)(o + 0u), 0x0F04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x0E);
  (void)line;
}
/* frame 1: 64 stores */
static const CompiledSprite enemies_compiled_1 = {4, 16, { enemies_1_block0, enemies_1_block1, enemies_1_block2, enemies_1_block3 }};
static void enemies_2_block0(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  (void)line;
}
static void enemies_2_block1(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + 4u * line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  /* The second word completes the line: 0x0E04 and 0x040F together leave 0x04, 0x0E, 0x0F, 0x04 at
     o + 0 to o + 3. */
  hw_video_write16((uint16_t)(o + 2u), 0x040F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write16((uint16_t)(o + 2u), 0x040F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  (void)line;
}
static void enemies_2_block2(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + 4u * line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  /* With the word after it this leaves 0x04, 0x0F, 0x0E, 0x04, which is block 1's line read
     backwards. */
  hw_video_write16((uint16_t)(o + 0u), 0x0F04);
  hw_video_write16((uint16_t)(o + 2u), 0x040E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0F04);
  hw_video_write16((uint16_t)(o + 2u), 0x040E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  (void)line;
}
/* The mirror image of enemies_2_block0: the unbroken column is at byte 1 here, pixel 4 * 1 + 3 =
   7. */
static void enemies_2_block3(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  /* The mirror of the 0x0E, 0x0F, 0x04 that block 0 has at bytes 1 to 3. Here the run starts at
     byte 0, so the word comes first and byte 2 is left for the single store. */
  hw_video_write16((uint16_t)(o + 0u), 0x0F04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0F04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  (void)line;
}
/* frame 2: 52 stores */
static const CompiledSprite enemies_compiled_2 = {4, 16, { enemies_2_block0, enemies_2_block1, enemies_2_block2, enemies_2_block3 }};
static void enemies_3_block0(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + 2u * line);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  (void)line;
}
static void enemies_3_block1(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0F0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  (void)line;
}
static void enemies_3_block2(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  hw_video_write8((uint16_t)(o + 3u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  (void)line;
}
static void enemies_3_block3(uint16_t o, uint16_t line) {
  o = (uint16_t)(o + 4u * line);
  hw_video_write8((uint16_t)(o + 1u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 1u), 0x0E0F);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0F04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write16((uint16_t)(o + 0u), 0x0E04);
  hw_video_write8((uint16_t)(o + 2u), 0x0E);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 1u), 0x0E);
  o = (uint16_t)(o + 2u * line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  o = (uint16_t)(o + line);
  hw_video_write8((uint16_t)(o + 2u), 0x04);
  (void)line;
}
/* frame 3: 64 stores */
static const CompiledSprite enemies_compiled_3 = {4, 16, { enemies_3_block0, enemies_3_block1, enemies_3_block2, enemies_3_block3 }};
/* Kept in the same order as enemies_bitmaps, so that one frame number finds the same picture in
   both. The game's mines use (frames / 4 + k) % 4, which stays within 0 to 3: at frames = 12, mine
   1 shows (3 + 1) % 4 = 0. */
const CompiledSprite* const enemies_compiled[4] = {
    &enemies_compiled_0,
    &enemies_compiled_1,
    &enemies_compiled_2,
    &enemies_compiled_3,
};
/* Four frames, one phase each, 16 x 16 pixels; frames times phases has to equal the length of
   enemies_bitmaps. Built as C++, a const object is local to its source file unless declared extern
   before, so this and the other shared names depend on enemies.h being included above. */
const SpriteSheet enemies_sheet = {4, 1, 16, 16, enemies_bitmaps, enemies_compiled};
/* Pixel values are used as they stand in the arrays and stores. Loading the palette at another
   entry would therefore need every nonzero pixel moved by the same amount. */
const uint16_t enemies_first = 0;
/* Counts colours, not bytes: 32 colours of three bytes are the 96 bytes below, loaded into entries
   0 to 31. */
const uint16_t enemies_colours = 32;
/* Each component stays within 0 to 63, the six bits a VGA DAC takes. The cave game fades in
   sprites_palette and not this table, so its mines take their colours from there, and a change
   here does not alter them. */
const uint8_t enemies_palette[96] = {
    0, 0, 0, 63, 63, 63, 47, 47, 49, 27, 27, 32, 57, 10, 10, 62,
    35, 7, 62, 57, 15, 30, 49, 63, 10, 27, 57, 5, 7, 22, 15, 49,
    20, 5, 25, 10, 37, 25, 15, 22, 15, 10, 42, 15, 49, 63, 37, 49,
    2, 2, 10, 3, 3, 11, 4, 4, 13, 5, 5, 14, 6, 5, 16, 7,
    6, 17, 8, 7, 19, 9, 8, 20, 10, 8, 22, 11, 9, 23, 12, 10,
    25, 13, 11, 26, 14, 11, 28, 15, 12, 29, 16, 13, 31, 17, 14, 32,
};
#ifdef __cplusplus
}
#endif
