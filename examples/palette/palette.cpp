// Palette: pictures that move without a single byte of display memory changing. A plasma is
// drawn once in colours 1 to 255; the retrace timer's user routine rotates those 255 colours by
// one entry every retrace and posts them, so the interrupt loads them in the next retrace and
// the plasma flows. Then the palette fades it to black and a second page, drawn once too, fades
// in: two pictures of 16 colours each in one, pixel colour 16 * a + b for colour a of the first
// picture and b of the second. With entry 16 * a + b set to the first picture's colour a the
// page shows the first picture; a cross-fade of the table to the second picture's colour b
// dissolves it into the second. Then back to the plasma, and round again; Escape ends.
#include <stdio.h>

#include "../end_keys.h"
#include "mx.h"

enum {
  CYCLING = 255,      // colours 1 to 255 rotate; 0 stays black
  PLASMA_TIME = 210,  // retraces of each stage: 3 s at 70 Hz
  HOLD_TIME = 70,
  FADE_TIME = 35,
  DISSOLVE_TIME = 105,
};

static uint8_t cycle[3 * CYCLING];               // the plasma's colours 1 to 255, rotated in place
static uint8_t first[3 * 256], second[3 * 256];  // the two pictures' tables
static uint8_t row[320];

// sin(2 pi t / 256) * 63 for t = 0 .. 255, from the rational approximation
// sin x ~ 16 x (pi - x) / (5 pi^2 - 4 x (pi - x)) on each half wave: integers only.
static int8_t wave[256];
static void make_wave(void) {
  for (int t = 0; t < 128; ++t) {
    long u = (long)t * (128 - t);
    int s = (int)(16 * u * 63 / (5L * 128 * 128 - 4 * u));
    wave[t] = (int8_t)s;
    wave[t + 128] = (int8_t)-s;
  }
}

// Four waves crossing the screen at different angles and speeds, summed into a colour 1..255.
static uint8_t plasma(int x, int y) {
  int v = wave[(x * 2) & 255] + wave[(y * 3) & 255] + wave[(x + y * 2) & 255] + wave[((x - y) * 3 / 2) & 255];
  return (uint8_t)(1 + (v + 252) % CYCLING);
}

// A smooth loop of colours: red, green and blue waves a third of a turn apart.
static void make_cycle(void) {
  for (int i = 0; i < CYCLING; ++i)
    for (int c = 0; c < 3; ++c) cycle[3 * i + c] = (uint8_t)(32 + wave[(i * 256 / CYCLING + 85 * c) & 255] / 2);
}

// The first picture: rings round the centre, closer and closer, in reds and yellows. The
// second: a chequerboard of diagonal stripes in blues and greens.
static int ring(int x, int y) { return ((x - 160) * (x - 160) + (y - 100) * (y - 100) * 2) / 300 % 16; }
static int stripe(int x, int y) { return ((x / 40 + y / 40) % 2) * 8 + (x + y) / 12 % 8; }
static void make_picture_tables(void) {
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b) {
      uint8_t* p = &first[3 * (16 * a + b)];
      uint8_t* q = &second[3 * (16 * a + b)];
      p[0] = (uint8_t)(24 + a * 39 / 15), p[1] = (uint8_t)(a * 4), p[2] = (uint8_t)(a % 2 * 12);
      q[0] = 0, q[1] = (uint8_t)(b % 8 * 6 + (b / 8) * 14), q[2] = (uint8_t)(63 - b % 8 * 5);
    }
}

// Each line computed in memory and put with one Map Mask write per plane.
static void draw_page(uint16_t page, int two_pictures) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) row[x] = two_pictures ? (uint8_t)(16 * ring(x, y) + stripe(x, y)) : plasma(x, y);
    mx_put_linear(0, (int16_t)y, page, row, 320, 1);
  }
}

// The retrace timer's user routine: runs in every retrace, after the interrupt has loaded what
// the previous call posted.
static volatile uint32_t steps;  // of the plasma's colours
static void rotate_colours(void) {
  mx_rotate_palette_raw(cycle, 1, CYCLING);
  mx_put_palette_raw(cycle, CYCLING, 1);
  steps = steps + 1;
}

// Waits `retraces` retraces, or less when Escape comes; 1 then.
static int hold(uint32_t retraces) {
  uint32_t end = retrace_count + retraces;
  while (retrace_count != end)
    if (end_requested())
      return 1;
    else
      hw_pause();
  return 0;
}

int main(void) {
  mx_set_mode(0, 320);
  mx_set_double_buffer(200);
  const uint16_t plasma_page = display_state.visible_page, pictures_page = display_state.hidden_page;
  make_wave();
  make_cycle();
  make_picture_tables();
  mx_fade_to_black(256, 0, 0);  // nothing shows while the pages are drawn
  draw_page(plasma_page, 0);
  draw_page(pictures_page, 1);
  mx_vsync_install(1);
  mx_key_install();

  uint32_t flowing = 0;  // retraces with the routine set: one step each
  steps = 0;
  for (;;) {
    mx_fade_from_black(cycle, CYCLING, 1, FADE_TIME);
    uint32_t since = retrace_count;
    mx_vsync_set_user_handler(rotate_colours);  // called from the next retrace on
    int quit = hold(PLASMA_TIME);
    mx_vsync_set_user_handler(NULL);
    flowing += retrace_count - since;
    if (quit) break;
    mx_fade_to_black(256, 0, FADE_TIME);  // waits for the routine's last block first
    mx_page_flip(0, 0);                   // to the two pictures, still black
    mx_fade_from_black(first, 256, 0, FADE_TIME);
    if (hold(HOLD_TIME)) break;
    mx_cross_fade(first, second, 256, 0, DISSOLVE_TIME);
    if (hold(HOLD_TIME)) break;
    mx_fade_to_black(256, 0, FADE_TIME);
    mx_page_flip(0, 0);  // back to the plasma
  }

  mx_key_remove();
  mx_vsync_remove();
  mx_set_text_mode();
  printf("%lu steps in %lu retraces, %d retraces a second\n", (unsigned long)steps, (unsigned long)flowing,
         retraces_per_second);
  return 0;
}
