// Sprites: a dozen masked planar bitmaps moving over a background, triple buffered. The
// background is drawn once into display memory beyond the three pages; every frame each sprite
// is erased from the page being drawn by a latch copy of the background under it (display
// memory to display memory, four pixels a byte, nothing through the CPU), drawn at its new
// place clipped to the screen, colour 0 transparent, and the page is flipped at the next
// retrace. The sprites leave the screen at every edge and come back at the opposite one; the
// arrow keys steer the last of them, Escape ends. The frame counter is text drawn each frame.
#include <stdio.h>

#include "../end_keys.h"
#include "mx.h"

enum {
  SPRITES = 12,
  SIZE = 24,           // sprite edge in pixels
  COLUMNS = 7,         // of each image: the sprite's 6, and one of colour 0 (see below)
  PLAYER_STEP = 2,     // pixels a frame while an arrow is held
  COUNTER_WIDTH = 96,  // the frame counter's box at the top left
  COUNTER_HEIGHT = 12,
};

struct Sprite {
  int16_t x, y;    // top-left pixel, from -SIZE to the screen's size
  int16_t dx, dy;  // pixels a frame
};

// Start places on a 4 x 3 grid and velocities in both directions on both axes; the last
// sprite is the one the keys steer.
static const Sprite start[SPRITES] = {
    {20, 20, 1, 1},   {96, 20, -2, 1},  {172, 20, 2, -1}, {248, 20, -1, -2}, {20, 80, 3, 2},    {96, 80, -3, -1},
    {172, 80, 1, -3}, {248, 80, -2, 2}, {20, 140, 2, 3},  {96, 140, -1, 3},  {172, 140, 3, -2}, {248, 140, 0, 0},
};
static Sprite sprites[SPRITES];
// Each image has a column of colour 0 to the right of the sprite: a clipped put rejects a bitmap
// whose last column lies left of the screen, so without it the last one to three pixel columns
// of a sprite leaving on the left would vanish a frame or two early.
static uint8_t images[SPRITES][2 + 4 * COLUMNS * SIZE];
static int16_t drawn_x[3][SPRITES], drawn_y[3][SPRITES];  // where each page last got each sprite

// Four shapes in the bright hues of the default colour table (32 to 55), with holes of colour
// 0 that the masked put leaves transparent; the steered sprite is a yellow cross.
static void draw_shape(int k, int16_t x, int16_t y, uint16_t page) {
  uint16_t colour = (uint16_t)(32 + 2 * k), detail = (uint16_t)(1 + k);
  if (k == SPRITES - 1) {
    mx_fill_rect(x + 8, y, x + 16, y + SIZE, page, 15);
    mx_fill_rect(x, y + 8, x + SIZE, y + 16, page, 15);
    mx_fill_rect(x + 10, y + 2, x + 14, y + 22, page, 14);
    mx_fill_rect(x + 2, y + 10, x + 22, y + 14, page, 14);
  } else if (k % 4 == 0) {  // a ball with a highlight
    mx_filled_circle((uint16_t)x, (uint16_t)y, SIZE, colour, page);
    mx_filled_circle((uint16_t)(x + 5), (uint16_t)(y + 5), 6, 15, page);
  } else if (k % 4 == 1) {  // a ring
    mx_filled_circle((uint16_t)x, (uint16_t)y, SIZE, colour, page);
    mx_filled_circle((uint16_t)(x + 6), (uint16_t)(y + 6), 12, 0, page);
  } else if (k % 4 == 2) {  // a diamond, row by row
    for (int16_t i = 0; i < SIZE / 2; ++i) {
      mx_fill_rect(x + 11 - i, y + i, x + 13 + i, y + i + 1, page, colour);
      mx_fill_rect(x + 11 - i, y + SIZE - 1 - i, x + 13 + i, y + SIZE - i, page, colour);
    }
  } else {  // a framed square with a hole
    mx_fill_rect(x, y, x + SIZE, y + SIZE, page, colour);
    mx_fill_rect(x + 4, y + 4, x + 20, y + 20, page, detail);
    mx_fill_rect(x + 8, y + 8, x + 16, y + 16, page, 0);
  }
}

// Dark checks and grey rings, in colours no sprite uses.
static void draw_background(uint16_t page) {
  for (int16_t y = 0; y < 200; y += 20)
    for (int16_t x = 0; x < 320; x += 20) mx_fill_rect(x, y, x + 20, y + 20, page, (x + y) / 20 % 2 ? 176 : 224);
  for (int i = 0; i < 5; ++i)
    mx_circle((uint16_t)(30 + 50 * i), (uint16_t)(40 + 20 * (i % 3)), 100, (uint16_t)(20 + 2 * i), page);
}

// Leaving the screen at one edge brings a sprite back at the opposite one.
static int16_t wrap(int16_t v, int16_t screen) {
  if (v >= screen) return (int16_t)(v - screen - SIZE);
  if (v < -SIZE) return (int16_t)(v + screen + SIZE);
  return v;
}

// The part of a sprite's square that lies on the screen, copied back from the background.
static void erase(int16_t x, int16_t y, uint16_t background, uint16_t page) {
  int16_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  int16_t x1 = x + SIZE > 320 ? 320 : x + SIZE, y1 = y + SIZE > 200 ? 200 : y + SIZE;
  if (x0 < x1 && y0 < y1) mx_copy_video_rect(x0, y0, x1, y1, x0, y0, background, page, 320, 320);
}

int main(void) {
  DisplayState& d = display_state;
  mx_set_mode(0, 320);
  mx_set_triple_buffer(200);
  mx_set_clip_rect(0, 0, 79, 199);            // the screen: the puts' bounds are inclusive columns and lines
  const uint16_t background = d.free_offset;  // a fourth screen after the three pages
  mx_text_init();

  for (int k = 0; k < SPRITES; ++k) {  // drawn on a page not yet shown, and captured
    sprites[k] = start[k];
    draw_shape(k, 0, 0, d.hidden_page);
    mx_get_bitmap(0, 0, COLUMNS, SIZE, d.hidden_page, (PlanarBitmap*)images[k]);
    mx_fill_rect(0, 0, SIZE, SIZE, d.hidden_page, 0);
  }
  draw_background(background);
  for (int p = 0; p < 3; ++p) {
    uint16_t page = p == 0 ? d.visible_page : p == 1 ? d.hidden_page : d.waiting_page;
    mx_copy_video_rect(0, 0, 320, 200, 0, 0, background, page, 320, 320);
    for (int k = 0; k < SPRITES; ++k) drawn_x[p][k] = drawn_y[p][k] = -SIZE;  // nothing drawn yet
  }
  mx_vsync_install(1);
  mx_key_install();

  uint32_t frames = 0;
  while (!end_requested()) {
    // Key the pages by the visible one's number: the page drawn now is the next in turn, the
    // one that was drawn three frames ago.
    int p = d.visible_index;
    for (int k = 0; k < SPRITES; ++k) erase(drawn_x[p][k], drawn_y[p][k], background, d.hidden_page);
    mx_copy_video_rect(0, 0, COUNTER_WIDTH, COUNTER_HEIGHT, 0, 0, background, d.hidden_page, 320, 320);
    for (int k = 0; k < SPRITES; ++k) {
      Sprite* s = &sprites[k];
      mx_put_masked_bitmap_clip_xy(s->x, s->y, d.hidden_page, (PlanarBitmap*)images[k]);
      drawn_x[p][k] = s->x;
      drawn_y[p][k] = s->y;
    }
    mx_printf(2, 2, d.hidden_page, 15, "frame %lu", (unsigned long)frames);
    mx_page_flip(0, 0);  // shown from the next retrace on
    ++frames;

    Sprite* player = &sprites[SPRITES - 1];
    player->dx = (int16_t)(PLAYER_STEP * (mx_key_down(MX_KEY_RIGHT) - mx_key_down(MX_KEY_LEFT)));
    player->dy = (int16_t)(PLAYER_STEP * (mx_key_down(MX_KEY_DOWN) - mx_key_down(MX_KEY_UP)));
    for (int k = 0; k < SPRITES; ++k) {
      sprites[k].x = wrap((int16_t)(sprites[k].x + sprites[k].dx), 320);
      sprites[k].y = wrap((int16_t)(sprites[k].y + sprites[k].dy), 200);
    }
  }

  // The last flip posted is still waiting for its retrace: the count is of frames shown, so it
  // is let through before the retraces are read.
  while (vsync_requests.flip_pending) hw_pause();
  uint32_t retraces = retrace_count;
  mx_key_remove();
  mx_vsync_remove();
  mx_set_text_mode();
  printf("%lu frames in %lu retraces, %d retraces a second\n", (unsigned long)frames, (unsigned long)retraces,
         retraces_per_second);
  return 0;
}
