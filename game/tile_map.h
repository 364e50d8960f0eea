// Tile maps: a map of tiles (planar 8 x 8 or 16 x 16 bitmaps kept in display memory) shown
// through a view that scrolls a pixel at a time in any direction by the start address and the
// PEL panning, only the tiles newly exposed by a step drawn, by latch copies from the store.
#pragma once

#include <stdint.h>

#include "draw/draw.h"

#ifdef __cplusplus
extern "C" {
#endif

// Display memory as a ring: map pixel (x, y) lies in plane x mod 4 at offset
// page + y * bytes_per_line + x / 4, in 16 bits (wrapping at 64 KB as the display's address
// does), so a view at (x, y) is shown with the start address page + y * bytes_per_line + x / 4
// and PEL panning x mod 4. A line of the ring is the view's width and two tiles: a map column
// further right than that lands on the next line, left of the view, where nothing is shown, and
// is drawn over when the view comes to it. The memory the map's tiles pass over is the map's:
// from page on, its height in pixels times bytes_per_line and its width in pixels / 4 more (the
// right end of its last row); keep the tile store, a split screen's area and other pages out of
// it (mx_tile_map_bytes), or give the map all of display memory, wrapping.
typedef struct TileMap {
  const uint8_t* cells;      // map_width x map_height tile numbers, row by row: the caller's
  uint16_t map_width;        // tiles
  uint16_t map_height;       // tiles
  uint16_t tile_size;        // 8 or 16 pixels
  uint16_t tiles;            // offset of the tile store: tile t's rows at tiles + t * tile_size * tile_size / 4
  uint16_t page;             // offset of map pixel (0, 0)
  uint16_t view_width;       // pixels shown: phys_width
  uint16_t view_height;      // rows shown: those above a split screen
  int16_t view_x, view_y;    // the map pixel at the screen's top-left corner
  int16_t drawn_left, drawn_top, drawn_right, drawn_bottom;  // tiles in the ring now, inclusive; right < left: none
} TileMap;

enum { MX_TILE_MAP_TOO_NARROW = 1, MX_TILE_MAP_BAD_TILE = 2 };

// Copies `count` tiles, each a PlanarBitmap of tile_size / 4 columns and tile_size rows, into the
// store at `tiles` as tiles first, first + 1, ...: tile t takes tile_size * tile_size / 4 bytes
// of each plane from tiles + t * that. One Map Mask write a plane a tile.
void mx_tile_store(uint16_t tiles, uint16_t tile_size, uint16_t first, const PlanarBitmap* const* bitmaps, uint16_t count);

// Sets up `map` over the caller's cells, its view at (0, 0) with nothing drawn yet. The view is
// phys_width by the rows above a split screen. Returns 0; MX_TILE_MAP_TOO_NARROW when a line of
// display memory (bytes_per_line * 4 pixels) is shorter than the view and two tiles;
// MX_TILE_MAP_BAD_TILE for a tile size other than 8 or 16. Nothing is drawn.
uint16_t mx_tile_map_init(TileMap* map, const uint8_t* cells, uint16_t map_width, uint16_t map_height, uint16_t tile_size,
                          uint16_t tiles, uint16_t page);

// Moves the view so that map pixel (x, y) is at the screen's top-left corner (held inside the
// map) and draws the tiles the view now shows that the ring does not hold: after a step of a
// pixel, the one column or row of tiles coming into view, or none; after a jump, all of them.
// Each tile is a latch copy from the store, a repeated byte move a row. Shows nothing itself:
// then set the start address (mx_tile_map_start(map) gives it) with mx_set_start_address(
// map->view_x, map->view_y) when map->page is page_base, or present the page with mx_present.
// Returns how many tiles it drew.
uint16_t mx_tile_map_view(TileMap* map, int16_t x, int16_t y);

// The bytes of each plane the map's ring takes from page on (at most 65536: all of them).
uint32_t mx_tile_map_bytes(const TileMap* map);

// Forgets what the ring holds: the next view draws every tile it shows.
void mx_tile_map_forget(TileMap* map);

// The display offset of the view's first column: the start address that shows it (with PEL
// panning view_x mod 4), and the page offset through which the program draws over the view, at
// view-relative pixels (view_x mod 4 + column pixel, row).
uint16_t mx_tile_map_start(const TileMap* map);

#ifdef __cplusplus
}
#endif
