// The game example, judged by what the monitor shows: every frame is the cave's window at its
// view (the start address and PEL panning of one of the three pages), whole, outside the
// rectangles where the sprite set drew that page (no tear, no trail of a sprite left behind), a
// pixel further on each frame; the status line holds the score; the keys fly and fire and the
// score grows; a new frame every retrace; Escape and Ctrl-C end it through its shutdown.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/game.h"
#include "game/tile_map.h"
#include "keyboard/keyboard.h"
#include "tests/examples/example_run.h"
#include "vsync/vsync.h"

extern "C" {
int game_main(void);
extern uint8_t cave_cells[11][128];
extern TileMap cave_maps[3];
extern SpriteSet cave_set;
extern uint16_t cave_score, cave_lives;
}

namespace {

using namespace extest;

constexpr int kTile = 16, kStatusRow = 176;

class Game : public ExampleTest {
 protected:
  // The cave's pixel from its cells and the tile store.
  uint8_t cave_pixel(int x, int y) {
    const TileMap& map = cave_maps[0];
    const int t = cave_cells[y / kTile][x / kTile], tx = x % kTile, ty = y % kTile;
    return m().vga().memory().plane(tx & 3)[uint16_t(map.tiles + t * kTile * kTile / 4 + ty * kTile / 4 + tx / 4)];
  }

  // Runs the game with `keys` and judges every frame from its first view on.
  void run_game(std::vector<KeyEvent> keys, double seconds) {
    status_ = run(game_main, std::move(keys), seconds, [this](const sim::Frame& f) {
      if (!keyboard_state.installed) return;  // still setting up
      int k = -1;
      for (int i = 0; i < 3; ++i)
        if (uint16_t(f.start_address - cave_maps[i].page) < 512) k = i;
      if (k < 0 || cave_maps[k].drawn_right < 0) return;  // the split screen's own start before the first present
      const int pan = f.pel_panning / 2, view = 4 * (f.start_address - cave_maps[k].page) + pan;
      if (!views_.empty() && view == views_.back() && k == pages_.back()) return;  // the same frame again
      // The rectangles the set covered on that page, at pixels of its view's first column.
      auto covered = [&](int sx, int sy) {
        const SpriteRect* r = cave_set.rects + k * cave_set.rect_room;
        const int c = (sx + pan) / 4;
        for (uint16_t i = 0; i < cave_set.rect_count[k]; ++i)
          if (c >= r[i].c0 && c <= r[i].c1 && sy >= r[i].y0 && sy < r[i].y1) return true;
        return false;
      };
      if (cave_set.rect_page[k] != f.start_address && cave_set.rect_count[k] != 0) ++misplaced_;
      sprites_ += cave_set.rect_count[k];
      size_t wrong = 0;
      for (int y = 0; y < kStatusRow; ++y)
        for (int x = 0; x < 320; ++x)
          if (!covered(x, y) && f.index_at(x, y) != cave_pixel(view + x, y)) ++wrong;
      if (wrong != 0 && ++bad_frames_ <= 3) ADD_FAILURE() << wrong << " pixels of the frame at view " << view << " are not the cave's";
      // The status line: "SCORE " in white on the night's blue, below the cave.
      Picture status = blank_picture(320, 200, 9);
      draw_text(status, 8, 8, "SCORE ", 1, 9);
      for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 56; ++x)
          if (f.index_at(x, kStatusRow + y) != status.at(x, y)) ++bad_status_;
      views_.push_back(view);
      pages_.push_back(k);
    });
  }

  std::vector<int> views_, pages_;
  size_t bad_frames_ = 0, bad_status_ = 0, sprites_ = 0, misplaced_ = 0;
  int status_ = -1;
};

TEST_F(Game, EveryFrameIsTheCavesWindowAtItsViewOutsideTheSpritesOnePixelOn) {
  std::vector<KeyEvent> keys = hold(kSpace, false, 0.3, 3.8);
  for (auto k : {hold(kUp, true, 0.6, 1.0), hold(kDown, true, 1.4, 2.2), hold(kRight, true, 2.4, 2.7), hold(kUp, true, 3.0, 3.3)})
    keys.insert(keys.end(), k.begin(), k.end());
  run_game(keys, 4.0);
  ASSERT_GT(views_.size(), 250u);
  EXPECT_EQ(bad_frames_, 0u);
  EXPECT_EQ(bad_status_, 0u);
  EXPECT_EQ(misplaced_, 0u) << "each page's sprites were drawn at the view it shows";
  for (size_t n = 1; n < views_.size(); ++n) {
    ASSERT_EQ(views_[n], views_[n - 1] + 1) << "frame " << n;
    ASSERT_EQ(pages_[n], (pages_[n - 1] + 1) % 3) << "frame " << n << ": the pages in turn";
  }
  EXPECT_GT(sprites_, 3 * views_.size()) << "the ship, shots and mines drawn";
  EXPECT_GT(cave_score, 0) << "the shots hit mines";
  EXPECT_EQ(status_, 0);
  expect_no_frame_dropped(output_, views_.size(), 3, 2);  // two retraces go by before its first frame is shown
  EXPECT_EQ(vsync_installed, 0);
  EXPECT_EQ(keyboard_state.installed, 0);
  EXPECT_EQ(m().bda().video_mode, 0x03);
  EXPECT_EQ(m().keyboard().count(), 0u) << "the keystrokes of the held keys were taken";
}

TEST_F(Game, CtrlCEndsItThroughItsShutdown) {
  const std::vector<KeyEvent> keys = {{1.0, 0x1D, false, true}, {1.02, 0x2E, false, true}, {1.05, 0x2E, false, false}, {1.07, 0x1D, false, false}};
  run_game(keys, 5.0);
  EXPECT_EQ(status_, 0);
  EXPECT_LT(views_.size(), 100u) << "it ended at the Ctrl-C, at 1 s";
  EXPECT_NE(output_.find("frames in"), std::string::npos);
  EXPECT_EQ(vsync_installed, 0);
  EXPECT_EQ(m().bda().video_mode, 0x03);
}

}  // namespace
