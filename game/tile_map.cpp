#include "game/tile_map.h"

#include "display/display_state.h"
#include "display/page_offset.h"
#include "game/latch_copy.h"
#include "platform/hw.h"
#include "platform/ports.h"

// The ring holds the tiles of a rectangle of the map (drawn_left .. drawn_right, drawn_top ..
// drawn_bottom): those the view showed when it was last moved. A line of display memory holds
// the view and two tiles, so every tile of that rectangle has its own bytes; a tile outside it
// may share them with one inside (a column further right is the next line's further left) and is
// drawn over as the view reaches it.

namespace {

inline uint16_t tile_bytes(uint16_t size) { return static_cast<uint16_t>(size * size / 4); }

// The store's tile `t` to map tile (tx, ty): the latches carry four pixels a byte, with the Map
// Mask and Bit Mask set by the caller.
void copy_tile(const TileMap& m, int16_t tx, int16_t ty, uint16_t bpl) {
  const uint8_t t = m.cells[static_cast<uint32_t>(ty) * m.map_width + static_cast<uint16_t>(tx)];
  const uint16_t columns = static_cast<uint16_t>(m.tile_size / 4);
  const uint16_t src = static_cast<uint16_t>(m.tiles + t * tile_bytes(m.tile_size));
  const uint16_t dest = page_offset(m.page, static_cast<uint16_t>(tx * columns), static_cast<uint16_t>(ty * m.tile_size), bpl);
  latch_copy_rows(dest, src, columns, m.tile_size, bpl, columns);
}

inline int16_t clamp(int32_t v, int32_t low, int32_t high) { return static_cast<int16_t>(v < low ? low : v > high ? high : v); }

}  // namespace

void mx_tile_store(uint16_t tiles, uint16_t tile_size, uint16_t first, const PlanarBitmap* const* bitmaps, uint16_t count) {
  const uint16_t columns = static_cast<uint16_t>(tile_size / 4);
  hw_out8(kSequencerIndex, kSeqMapMask);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* blocks = reinterpret_cast<const uint8_t*>(bitmaps[i]) + 2;
    const uint16_t at = static_cast<uint16_t>(tiles + (first + i) * tile_bytes(tile_size));
    for (uint8_t plane = 0; plane < 4; ++plane) {
      hw_out8(kSequencerData, static_cast<uint8_t>(1u << plane));
      hw_video_write_block8(at, blocks + plane * tile_bytes(tile_size), tile_bytes(tile_size));
    }
    (void)columns;
  }
}

uint16_t mx_tile_map_init(TileMap* map, const uint8_t* cells, uint16_t map_width, uint16_t map_height, uint16_t tile_size,
                          uint16_t tiles, uint16_t page) {
  const DisplayState& d = display_state;
  if (tile_size != 8 && tile_size != 16) return MX_TILE_MAP_BAD_TILE;
  if (4u * d.bytes_per_line < static_cast<uint32_t>(d.phys_width) + 2u * tile_size) return MX_TILE_MAP_TOO_NARROW;
  map->cells = cells;
  map->map_width = map_width;
  map->map_height = map_height;
  map->tile_size = tile_size;
  map->tiles = tiles;
  map->page = page;
  map->view_width = static_cast<uint16_t>(d.phys_width);
  map->view_height = static_cast<uint16_t>(d.phys_height - d.split_rows);
  map->view_x = 0;
  map->view_y = 0;
  mx_tile_map_forget(map);
  return 0;
}

uint32_t mx_tile_map_bytes(const TileMap* map) {
  const uint32_t bytes = static_cast<uint32_t>(map->map_height) * map->tile_size * display_state.bytes_per_line +
                         static_cast<uint32_t>(map->map_width) * map->tile_size / 4;
  return bytes > 65536u ? 65536u : bytes;
}

void mx_tile_map_forget(TileMap* map) {
  map->drawn_left = map->drawn_top = 0;
  map->drawn_right = map->drawn_bottom = -1;
}

uint16_t mx_tile_map_start(const TileMap* map) {
  return page_offset(map->page, static_cast<uint16_t>(map->view_x >> 2), static_cast<uint16_t>(map->view_y),
                     display_state.bytes_per_line);
}

uint16_t mx_tile_map_view(TileMap* map, int16_t x, int16_t y) {
  TileMap& m = *map;
  const int32_t size = m.tile_size;
  m.view_x = clamp(x, 0, static_cast<int32_t>(m.map_width) * size - m.view_width);
  m.view_y = clamp(y, 0, static_cast<int32_t>(m.map_height) * size - m.view_height);
  if (m.view_x < 0) m.view_x = 0;  // a map smaller than the view
  if (m.view_y < 0) m.view_y = 0;
  // The tiles the view shows, within the map.
  const int16_t left = static_cast<int16_t>(m.view_x / size), top = static_cast<int16_t>(m.view_y / size);
  const int16_t right = clamp((m.view_x + m.view_width - 1) / size, 0, m.map_width - 1);
  const int16_t bottom = clamp((m.view_y + m.view_height - 1) / size, 0, m.map_height - 1);
  const bool held = m.drawn_left <= m.drawn_right;
  uint16_t drawn = 0;
  bool started = false;
  const uint16_t bpl = display_state.bytes_per_line;
  for (int16_t ty = top; ty <= bottom; ++ty)
    for (int16_t tx = left; tx <= right; ++tx) {
      if (held && tx >= m.drawn_left && tx <= m.drawn_right && ty >= m.drawn_top && ty <= m.drawn_bottom) {
        tx = m.drawn_right;  // the rest of this row is in the ring already
        continue;
      }
      if (!started) latch_copy_begin();
      started = true;
      copy_tile(m, tx, ty, bpl);
      ++drawn;
    }
  if (started) latch_copy_end();
  m.drawn_left = left;
  m.drawn_top = top;
  m.drawn_right = right;
  m.drawn_bottom = bottom;
  return drawn;
}
