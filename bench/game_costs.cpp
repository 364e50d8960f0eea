// Bus operations a frame of the game layer on the virtual PC: the game example as it runs (every
// platform operation of its frames, the retrace interrupt's included), and its parts one at a
// time: a step of a tile map, a sprite set's frame erased from a save-under or a background, and
// a sprite drawn compiled or by the masked put. Counts, not times: the same on every run.
//   build/bench/game_costs
//
// Port writes count as bus cycles (a byte OUT one, a word OUT to an index/data pair two); display
// memory as the bytes read and written (a word store two).
#include <cstdio>
#include <vector>

#include "examples/game/enemies.h"
#include "examples/game/sprites.h"
#include "examples/game/tiles.h"
#include "mx.h"
#include "platform/sim/machine.h"
#include "tests/support/library_reset.h"

extern "C" int game_main(void);

namespace {

sim::Machine& m() { return sim::machine(); }

struct Count {
  uint64_t ports = 0, reads = 0, writes = 0;
  Count operator-(const Count& o) const { return {ports - o.ports, reads - o.reads, writes - o.writes}; }
};

uint64_t port_cycles = 0;

Count now() { return {port_cycles, m().video_reads(), m().video_writes()}; }

void count_ports() {
  for (const auto& a : m().port_log())
    if (a.write) port_cycles += a.width == 16 ? 2 : 1;
  m().clear_port_log();
}

void fresh(int16_t width) {
  m().reset();
  m().set_stdout_echo(false);
  mxtest::reset_library_records();
  mx_set_mode(0, width);
  m().set_port_logging(true);
  m().clear_port_log();
  port_cycles = 0;
}

template <class F>
Count measure(F&& f) {
  count_ports();
  const Count before = now();
  f();
  count_ports();
  return now() - before;
}

void row(const char* what, const Count& c, double per) {
  std::printf("%-62s %9.1f %9.1f %9.1f\n", what, c.ports / per, c.reads / per, c.writes / per);
}

// The game example with the keys a player might press: flying, firing all the time.
void game_frames() {
  fresh(320);
  const sim::Time second = sim::kPicosPerSecond;
  m().key_event(second / 5, 0x39, false, true);  // Space held
  for (int i = 0; i < 8; ++i) {
    m().key_event(second * (6 + 5 * i) / 10, 0x48 + (i % 2) * 8, true, true);  // Up, Down in turn
    m().key_event(second * (8 + 5 * i) / 10, 0x48 + (i % 2) * 8, true, false);
  }
  m().key_event(5 * second, 0x01, false, true);
  m().key_event(5 * second + second / 20, 0x01, false, false);
  uint64_t frames = 0;
  Count first, last;
  m().vga().set_frame_listener([&](const sim::Frame& f) {
    if (f.text) return;
    count_ports();
    if (++frames == 100) first = now();
    if (frames == 300) last = now();
  });
  m().set_port_logging(true);
  game_main();  // its report, a line, on standard output
  m().vga().set_frame_listener(nullptr);
  row("the game example, a frame (frames 100 to 300)", last - first, 200);
}

void parts() {
  // A tile map as the game's: 16 x 16 tiles, 11 rows, stepped a pixel at a time.
  static uint8_t cells[11][128];
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 128; ++x) cells[y][x] = uint8_t((x * 7 + y * 3) % 8);
  fresh(352);
  mx_set_split_screen(176);
  TileMap map;
  mx_tile_map_init(&map, &cells[0][0], 128, 11, 16, 0, display_state.page_base);
  map.tiles = uint16_t(display_state.page_base + mx_tile_map_bytes(&map));
  mx_tile_store(map.tiles, 16, 0, tiles_bitmaps, tiles_sheet.frames);
  mx_tile_map_view(&map, 0, 0);
  row("tile map: the first view, 20 x 11 tiles", measure([&] { mx_tile_map_forget(&map); mx_tile_map_view(&map, 0, 0); }), 1);
  int16_t x = 0;
  const Count steps = measure([&] {
    for (int i = 0; i < 160; ++i) mx_tile_map_view(&map, ++x, 0);
  });
  row("tile map: a step of a pixel (a column of 11 tiles every 16)", steps, 160);
  row("tile map: the same with mx_set_start_address posted, a step", measure([&] {
        for (int i = 0; i < 160; ++i) {
          mx_tile_map_view(&map, ++x, 0);
          mx_set_start_address(uint16_t(x), 0);
        }
      }),
      160);

  // Twelve 16 x 16 sprites, apart or in a heap, erased from a save-under or from a background.
  for (uint16_t restore : {MX_RESTORE_SAVE_UNDER, MX_RESTORE_BACKGROUND})
    for (bool heap : {false, true}) {
      fresh(320);
      mx_set_triple_buffer(200);
      mx_set_clip_rect(0, 0, 79, 199);
      GameSprite s[12];
      SpriteRect rects[36];
      for (int k = 0; k < 12; ++k)
        s[k] = GameSprite{int16_t(heap ? 100 + 3 * k : 20 + 25 * k), int16_t(heap ? 80 + 2 * k : 30 + 11 * k),
                          k % 2 ? &enemies_sheet : &sprites_sheet, uint8_t(k % 2 ? 0 : 1), MX_SPRITE_VISIBLE, 0};
      SpriteSet set;
      mx_sprite_set_init(&set, s, 12, rects, restore, display_state.free_offset);
      set.save_bytes = mx_sprite_save_bytes(&set);
      for (int p = 0; p < 3; ++p) set.save_area[p] = uint16_t(display_state.free_offset + p * set.save_bytes);
      for (int f = 0; f < 3; ++f) mx_present(0, 0), mx_draw_sprites(&set, mx_draw_page());  // every page drawn once
      const Count c = measure([&] {
        for (int f = 0; f < 30; ++f) {
          for (auto& g : s) g.x = int16_t(g.x + 1);
          mx_draw_sprites(&set, mx_draw_page());
          mx_present(0, 0);
        }
      });
      char what[96];
      std::snprintf(what, sizeof what, "sprite set: 12 sprites %s, %s, a frame", heap ? "in a heap" : "apart",
                    restore == MX_RESTORE_SAVE_UNDER ? "save-under" : "background");
      row(what, c, 30);
    }

  fresh(320);
  row("a 16 x 16 mine by the masked put", measure([] { mx_put_masked_bitmap(101, 50, 0, enemies_bitmaps[0]); }), 1);
  row("a 16 x 16 mine compiled", measure([] { mx_put_compiled_sprite(101, 50, 0, enemies_compiled[0]); }), 1);
}

}  // namespace

int main() {
  std::printf("%-62s %9s %9s %9s\n", "bus operations", "ports", "reads", "writes");
  parts();
  game_frames();
  return 0;
}
