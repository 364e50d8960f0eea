// The game layer's frame on a real PC: what the game example does each frame (twelve 16 x 16
// sprites erased from their save-under, a step of the tile map, the sprites saved and drawn, six
// of them compiled), timed with channel 0 of the interval timer, against the time between two
// retraces of the 320 x 200 mode: how much of a frame the work takes. With a fixed number of
// cycles a millisecond in DOSBox the timer counts instructions, so the figures are the same every
// run. Exit code 1 when a frame's work takes a retrace period or more.
//   GAMECOST    one line per figure: ticks, and the share of a retrace period
#include <stdio.h>
#include <string.h>

#include "examples/game/enemies.h"
#include "examples/game/sprites.h"
#include "examples/game/tiles.h"
#include "mx.h"
#include "vsync/retrace_wait.h"

namespace {

constexpr uint8_t kSamples = 7;
uint8_t cells[11][40];
TileMap map;
GameSprite sprites[12];
SpriteRect rects[36];
SpriteSet set;
int16_t view_x;

// Ticks of channel 0 (counting down in mode 2 from 65,536) for `repeats` calls, interrupts off.
uint16_t sample(void (*run)(void), uint8_t repeats) {
  hw_disable_interrupts();
  const uint16_t start = latch_timer_count();
  for (uint8_t i = 0; i < repeats; ++i) run();
  const uint16_t end = latch_timer_count();
  hw_enable_interrupts();
  return static_cast<uint16_t>(start - end);
}

uint16_t typical(void (*run)(void), uint8_t repeats) {
  uint16_t t[kSamples];
  for (uint8_t k = 0; k < kSamples; ++k) {
    const uint16_t v = sample(run, repeats);
    uint8_t i = k;
    for (; i > 0 && t[i - 1] > v; --i) t[i] = t[i - 1];
    t[i] = v;
  }
  return t[kSamples / 2];
}

// One frame of the game's drawing: the sprites move a pixel with the view.
void frame(void) {
  view_x = static_cast<int16_t>(view_x + 1);
  if (view_x > 40 * 16 - 320) view_x = 1;
  for (int k = 0; k < 12; ++k) sprites[k].x = static_cast<int16_t>(sprites[k].x + (k % 3) - 1);
  mx_erase_sprites(&set);
  mx_tile_map_view(&map, view_x, 0);
  mx_draw_sprites(&set, mx_tile_map_start(&map));
}

void sprites_only(void) {
  for (int k = 0; k < 12; ++k) sprites[k].x = static_cast<int16_t>(sprites[k].x + (k % 3) - 1);
  mx_draw_sprites(&set, mx_tile_map_start(&map));
}

void step_only(void) {
  view_x = static_cast<int16_t>(view_x + 1);
  if (view_x > 40 * 16 - 320) view_x = 1;
  mx_tile_map_view(&map, view_x, 0);
}

void print(const char* text) { hw_write_stdout(text, static_cast<uint16_t>(strlen(text))); }

}  // namespace

int main() {
  mx_set_mode(0, 320 + 32);
  mx_set_split_screen(176);
  const uint16_t period = mx_measure_retrace_period();
  hw_out8(0x43, 0x34);  // channel 0 in mode 2 from 65,536: a count that falls by one per tick
  hw_out8(0x40, 0);
  hw_out8(0x40, 0);
  mx_set_clip_rect(0, 0, 80, 175);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 40; ++x) cells[y][x] = static_cast<uint8_t>((x * 7 + y * 3) % 8);
  mx_tile_map_init(&map, &cells[0][0], 40, 11, 16, 0, display_state.page_base);
  map.tiles = static_cast<uint16_t>(display_state.page_base + mx_tile_map_bytes(&map));
  mx_tile_store(map.tiles, 16, 0, tiles_bitmaps, tiles_sheet.frames);
  mx_tile_map_view(&map, 0, 0);
  for (int k = 0; k < 12; ++k)
    sprites[k] = GameSprite{static_cast<int16_t>(20 + 24 * k), static_cast<int16_t>(10 + 13 * k), k % 2 ? &enemies_sheet : &sprites_sheet,
                            static_cast<uint8_t>(k % 2 ? k % 4 : 0), MX_SPRITE_VISIBLE, 0};
  mx_sprite_set_init(&set, sprites, 12, rects, MX_RESTORE_SAVE_UNDER, 0);
  set.save_bytes = mx_sprite_save_bytes(&set);
  set.save_area[0] = static_cast<uint16_t>(map.tiles + tiles_sheet.frames * 64);
  mx_draw_sprites(&set, mx_tile_map_start(&map));

  const uint16_t base = typical([] {}, 8);
  const uint16_t whole = static_cast<uint16_t>((typical(frame, 8) - base) / 8);
  const uint16_t drawn = static_cast<uint16_t>((typical(sprites_only, 8) - base) / 8);
  const uint16_t step = static_cast<uint16_t>((typical(step_only, 16) - base) / 16);
  hw_out8(0x43, 0x36);  // channel 0 back to the standard square wave
  hw_out8(0x40, 0);
  hw_out8(0x40, 0);
  mx_set_text_mode();
  char line[96];
  const struct {
    const char* what;
    uint16_t ticks;
  } figures[] = {{"game frame", whole}, {"sprite set, 12 sprites", drawn}, {"tile map step", step}};
  bool ok = true;
  for (const auto& f : figures) {
    const uint32_t per_mille = period != 0 ? static_cast<uint32_t>(f.ticks) * 1000u / period : 0;
    snprintf(line, sizeof line, "%s: %u ticks, %lu.%lu%% of a retrace period of %u ticks\n", f.what, f.ticks,
             static_cast<unsigned long>(per_mille / 10), static_cast<unsigned long>(per_mille % 10), period);
    print(line);
    ok = ok && per_mille < 1000;
  }
  return ok ? 0 : 1;
}
