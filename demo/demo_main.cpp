#include <stdio.h>

#include "demo/demo.h"
#include "demo/palette_cycler.h"
#include "demo/sprite.h"
#include "display/display.h"
#include "draw/draw.h"
#include "platform/hw.h"
#include "text/text.h"
#include "vsync/vsync.h"

namespace {

uint8_t ball_bitmap[2 + 4 * 8 * 32];  // 8 columns by 32 rows
Sprite sprite;
int16_t old_x[3];  // where the ball was last drawn while visible_index was k
int16_t old_y[3];

void draw_ball(uint16_t page) {
  // Sixteen concentric discs, each smaller one over the larger: colour 16 outside, 31 inside.
  for (int16_t r = 16; r >= 1; --r) {
    mx_filled_circle(static_cast<uint16_t>(16 - r), static_cast<uint16_t>(16 - r), static_cast<uint16_t>(2 * r),
                     static_cast<uint16_t>(32 - r), page);
  }
}

}  // namespace

int demo_main(void) {
  DisplayState& d = display_state;
  for (int k = 0; k < 3; ++k) {
    old_x[k] = 100;
    old_y[k] = 100;
  }
  mx_set_mode(0, 320);
  mx_set_triple_buffer(200);
  mx_text_init();
  mx_vsync_install(1);  // after the mode set: it measures the retrace of the mode in force
  for (int i = 0; i < 16; ++i) {
    uint8_t red = static_cast<uint8_t>(16 + i);
    palette_band[3 * i] = red;
    palette_band[3 * i + 1] = 0;
    palette_band[3 * i + 2] = 0;
    palette_band[3 * (31 - i)] = red;
    palette_band[3 * (31 - i) + 1] = 0;
    palette_band[3 * (31 - i) + 2] = 0;
  }
  draw_ball(d.visible_page);
  PlanarBitmap* ball = reinterpret_cast<PlanarBitmap*>(ball_bitmap);
  mx_get_bitmap(0, 0, 8, 32, d.visible_page, ball);
  mx_fill_rect(0, 0, 32, 32, d.visible_page, 0);
  sprite.x = 50.0f;
  sprite.y = 50.0f;
  sprite.dx = 1.0f;
  sprite.dy = 2.0f;
  sprite.bitmap = ball;
  sprite.width = static_cast<int16_t>(4 * static_cast<int8_t>(ball_bitmap[0]));
  sprite.height = static_cast<int16_t>(static_cast<int8_t>(ball_bitmap[1]));
  mx_vsync_set_user_handler(cycle_palette);  // after the band is built: the routine reads it

  while (!hw_key_waiting()) {
    uint16_t k = d.visible_index;
    // The hidden page is the one shown three flips ago: erase the ball where it was drawn then.
    mx_fill_rect(old_x[k], old_y[k], static_cast<int16_t>(old_x[k] + 32), static_cast<int16_t>(old_y[k] + 32), d.hidden_page, 0);
    int16_t x = static_cast<int16_t>(sprite.x);
    int16_t y = static_cast<int16_t>(sprite.y);
    mx_put_masked_bitmap_clip_xy(x, y, d.hidden_page, sprite.bitmap);
    mx_printf(0, 0, d.hidden_page, 20, "Tripple Buffering and interrupt driven");
    mx_printf(0, 9, d.hidden_page, 20, "Vsync handler demo program");
    old_x[k] = x;
    old_y[k] = y;
    mx_page_flip(0, 0);
    move_sprite(&sprite);
  }

  mx_vsync_remove();
  mx_set_text_mode();
  char report[48];
  int n = snprintf(report, sizeof report, "%8d vsyncs/s\n%8d clicks/vsync", retraces_per_second, ticks_per_retrace);
  if (n > 0) hw_write_stdout(report, static_cast<uint16_t>(n < static_cast<int>(sizeof report) ? n : sizeof report - 1));
  return 0;
}
