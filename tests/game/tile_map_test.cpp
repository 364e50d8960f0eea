// Tile maps: a map larger than the display scrolled a pixel a retrace in each of the eight
// directions, by start address and PEL panning, with a split-screen status line below it. Every
// frame the monitor shows is the map's window at one view, whole (no tear: never part of one view
// and part of another), the views the program asked for in order, and each step draws only the
// tiles coming into view; a jump draws the whole view.
#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "game/tile_map.h"
#include "platform/sim/frame.h"
#include "tests/draw/draw_fixture.h"
#include "vsync/vsync.h"

namespace {

using drawtest::Noise;

constexpr int kTile = 16, kMapW = 40, kMapH = 30, kStatusRow = 184, kLine = (320 + 2 * kTile) / 4;
constexpr int kTiles = 8;

class TileMapTest : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_NE(mx_set_mode(0, 4 * kLine), -1);
    mx_set_split_screen(kStatusRow);
    // Tiles of noise, each its own range of colours, so that a tile misplaced by a pixel shows.
    Noise n(3);
    for (int t = 0; t < kTiles; ++t) {
      std::vector<uint8_t> b(2 + kTile * kTile);
      b[0] = kTile / 4;
      b[1] = kTile;
      for (size_t i = 2; i < b.size(); ++i) b[i] = uint8_t(16 + 28 * t + n.next() % 28);
      tile_bytes_.push_back(b);
    }
    std::vector<const PlanarBitmap*> tiles;
    for (auto& b : tile_bytes_) tiles.push_back(reinterpret_cast<const PlanarBitmap*>(b.data()));
    // After the map's ring: its rows, and the map's width on the last of them.
    tile_store_ = uint16_t(display_state.page_base + kMapH * kTile * kLine + kMapW * kTile / 4);
    mx_tile_store(tile_store_, kTile, 0, tiles.data(), kTiles);
    for (int i = 0; i < kMapW * kMapH; ++i) cells_.push_back(uint8_t(n.next() % kTiles));
    // The status line: the split screen's area at offset 0.
    mx_fill_rect(0, 0, 320, 200 - kStatusRow, 0, 9);
    ASSERT_EQ(mx_tile_map_init(&map_, cells_.data(), kMapW, kMapH, kTile, tile_store_, display_state.page_base), 0);
    ASSERT_EQ(display_state.page_base + mx_tile_map_bytes(&map_), tile_store_);
  }

  // Map pixel (x, y) from the cells and the tiles' own bytes: block x mod 4 of the tile.
  uint8_t map_pixel(int x, int y) const {
    const std::vector<uint8_t>& b = tile_bytes_[cells_[(y / kTile) * kMapW + x / kTile]];
    const int tx = x % kTile, ty = y % kTile;
    return b[2 + (tx & 3) * (kTile / 4) * kTile + ty * (kTile / 4) + tx / 4];
  }

  // The frame is the view at (vx, vy) above the split and the status colour below.
  bool shows(const sim::Frame& f, int vx, int vy) const {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (f.index_at(x, y) != (y < kStatusRow ? map_pixel(vx + x, vy + y) : 9)) return false;
    return true;
  }

  // Display memory holds the view at (vx, vy) along its four edges, where tiles come in: what the
  // next frame shows is in place before the start address is posted.
  bool ring_holds(int vx, int vy) {
    auto at = [&](int x, int y) { return m().vga().page_pixel(display_state.page_base, kLine, vx + x, vy + y) == map_pixel(vx + x, vy + y); };
    for (int x = 0; x < 320; ++x)
      for (int y : {0, 1, kStatusRow - 2, kStatusRow - 1})
        if (!at(x, y)) return false;
    for (int y = 0; y < kStatusRow; ++y)
      for (int x : {0, 1, 318, 319})
        if (!at(x, y)) return false;
    return true;
  }

  std::vector<std::vector<uint8_t>> tile_bytes_;
  std::vector<uint8_t> cells_;
  uint16_t tile_store_ = 0;
  TileMap map_{};
};

TEST_F(TileMapTest, EveryFrameIsTheMapsWindowAtAViewWhileScrollingInAllEightDirections) {
  mx_vsync_install(1);
  struct Seen {
    int vx, vy;
  };
  std::vector<Seen> asked;  // the views in the order they were set
  size_t next_frame_view = 0, frames = 0;
  bool torn = false, shown = false, judging = true;
  m().vga().set_frame_listener([&](const sim::Frame& f) {
    if (f.text || asked.empty() || !judging) return;
    if (!shown && !shows(f, asked[0].vx, asked[0].vy)) return;  // the split screen's own start, before the first view
    shown = true;
    ++frames;
    // The view of this frame is one of those asked for, no earlier than the last frame's.
    for (size_t i = next_frame_view; i < asked.size(); ++i)
      if (shows(f, asked[i].vx, asked[i].vy)) {
        next_frame_view = i;
        return;
      }
    torn = true;
  });
  int x = 300, y = 150;
  map_.view_x = int16_t(x);
  const int directions[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  auto step = [&](int nx, int ny, uint16_t most_tiles) {
    const uint16_t drawn = mx_tile_map_view(&map_, int16_t(nx), int16_t(ny));
    EXPECT_LE(drawn, most_tiles) << "view (" << nx << ", " << ny << ")";
    EXPECT_TRUE(ring_holds(map_.view_x, map_.view_y)) << "view (" << nx << ", " << ny << ")";
    asked.push_back({map_.view_x, map_.view_y});
    mx_set_start_address(uint16_t(map_.view_x), uint16_t(map_.view_y));  // posted: applied at the next retrace
    const uint32_t seen = retrace_count;
    while (retrace_count == seen) hw_pause();
  };
  step(x, y, 21 * 13);  // the first view draws all of it: 21 columns and 13 rows of tiles at most
  for (const auto& d : directions)
    for (int i = 0; i < 40; ++i) {
      x += d[0];
      y += d[1];
      // A pixel's step brings at most one column (13 tiles) and one row (21) into view.
      step(x, y, uint16_t((d[0] ? 13 : 0) + (d[1] ? 21 : 0)));
      ASSERT_FALSE(torn) << "a frame while moving by (" << d[0] << ", " << d[1] << ") is no view";
    }
  auto settle = [&] {
    const uint32_t seen = retrace_count;
    while (retrace_count < seen + 2) hw_pause();
  };
  settle();
  EXPECT_FALSE(torn);
  EXPECT_EQ(next_frame_view, asked.size() - 1) << "the last view was shown";
  EXPECT_GE(frames, asked.size());
  // A jump redraws the whole view while the old one is on the screen, so the frames meanwhile are
  // not judged; once the new view is shown it is whole. The map's far corners: held inside it.
  judging = false;
  for (const auto& jump : {std::pair{10000, 10000}, std::pair{-5, -5}, std::pair{333, 77}}) {
    step(jump.first, jump.second, 21 * 13);
    settle();
    EXPECT_TRUE(shows(m().vga().last_frame(), map_.view_x, map_.view_y)) << "after the jump to " << jump.first << ", " << jump.second;
  }
  EXPECT_EQ(asked[asked.size() - 3].vx, kMapW * kTile - 320);
  EXPECT_EQ(asked[asked.size() - 3].vy, kMapH * kTile - kStatusRow);
  EXPECT_EQ(asked[asked.size() - 2].vx, 0);
  EXPECT_EQ(asked[asked.size() - 2].vy, 0);
  m().vga().set_frame_listener(nullptr);
  mx_vsync_remove();
}

TEST_F(TileMapTest, AStepDrawsOnlyTheTilesComingIntoView) {
  EXPECT_EQ(mx_tile_map_view(&map_, 0, 0), 20 * 12);  // 320 x 184 from (0, 0): 20 columns, 12 rows (the last in part)
  EXPECT_EQ(mx_tile_map_view(&map_, 0, 0), 0);
  EXPECT_EQ(mx_tile_map_view(&map_, 1, 0), 12);     // column 20 comes in
  EXPECT_EQ(mx_tile_map_view(&map_, 16, 0), 0);     // column 0 goes out, nothing comes in
  EXPECT_EQ(mx_tile_map_view(&map_, 17, 0), 12);    // column 21
  EXPECT_EQ(mx_tile_map_view(&map_, 17, 8), 0);     // row 11 still the last
  EXPECT_EQ(mx_tile_map_view(&map_, 17, 9), 21);    // row 12 comes in, across columns 1 .. 21
  EXPECT_EQ(mx_tile_map_view(&map_, 15, 9), 13);    // column 0 again, rows 0 .. 12
  mx_tile_map_forget(&map_);
  EXPECT_EQ(mx_tile_map_view(&map_, 15, 9), 21 * 13);
  // A line of display memory shorter than the view and two tiles is refused.
  ASSERT_NE(mx_set_mode(0, 320), -1);
  EXPECT_EQ(mx_tile_map_init(&map_, cells_.data(), kMapW, kMapH, kTile, tile_store_, 0), MX_TILE_MAP_TOO_NARROW);
  EXPECT_EQ(mx_tile_map_init(&map_, cells_.data(), kMapW, kMapH, 12, tile_store_, 0), MX_TILE_MAP_BAD_TILE);
}

}  // namespace
