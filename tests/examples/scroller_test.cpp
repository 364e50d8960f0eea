// The scroller, judged by what the monitor shows: every frame is one whole window of the map
// (no tear), one step from the frame before on both axes; the view turns only at the map's edges
// or when an arrow key is pressed; the split screen's status line stays below row 184 with the
// figures of the frame it is in; one new view every retrace, 70 a second.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "keyboard/keyboard.h"
#include "tests/examples/example_run.h"
#include "vsync/vsync.h"

int scroller_main(void);
extern uint8_t scroller_cells[24][40];

namespace {

using namespace extest;

// The map's tiles: 16 x 16, 40 across and 24 down, in a ring of lines of 352 pixels (the view and
// two tiles) after the status area, the tile store after the ring.
constexpr int kMapWidth = 640, kMapHeight = 384, kStatusRow = 184, kTile = 16, kBytesPerLine = (320 + 2 * kTile) / 4;
constexpr uint16_t kMapOffset = (200 - kStatusRow) * kBytesPerLine;  // after the status area
constexpr uint16_t kTileStore = kMapOffset + kMapHeight * kBytesPerLine + kMapWidth / 4;

struct View {
  int x, y;
  sim::Time completed_at;
  Picture picture;
};

class Scroller : public ExampleTest {
 protected:
  // Runs the scroller with `keys`; keeps the map once it is drawn and every frame from then on.
  void run_scroller(std::vector<KeyEvent> keys, double seconds) {
    status_ = run(scroller_main, std::move(keys), seconds, [this](const sim::Frame& f) {
      if (!keyboard_state.installed) return;  // still drawing
      if (map_.pixels.empty()) {  // the map from its cells and the tiles in the store
        map_ = blank_picture(kMapWidth, kMapHeight, 0);
        for (int y = 0; y < kMapHeight; ++y)
          for (int x = 0; x < kMapWidth; ++x) {
            const int t = scroller_cells[y / kTile][x / kTile], tx = x % kTile, ty = y % kTile;
            map_.at(x, y) = m().vga().memory().plane(tx & 3)[kTileStore + t * kTile * kTile / 4 + ty * kTile / 4 + tx / 4];
          }
      }
      // The view the registers say; the picture below is held against the map at that view.
      int column = (f.start_address - kMapOffset) % kBytesPerLine, row = (f.start_address - kMapOffset) / kBytesPerLine;
      views_.push_back({4 * column + f.pel_panning / 2, row, f.completed_at, picture_of(f)});
    });
  }

  Picture expected(int vx, int vy) const {
    Picture p = blank_picture(320, 200, 1);
    for (int y = 0; y < kStatusRow; ++y)
      for (int x = 0; x < 320; ++x) p.at(x, y) = map_.at(vx + x, vy + y);
    char figures[16];
    std::snprintf(figures, sizeof figures, "X %3d Y %3d", vx, vy);
    draw_text(p, 8, kStatusRow + 4, figures, 15, 1);
    draw_text(p, 116, kStatusRow + 4, "arrows steer, Esc ends", 14);
    return p;
  }

  // The views from the first step on: before it the split screen's own start address shows.
  std::vector<View> moving() const {
    size_t first = 0;
    while (first < views_.size() && views_[first].x == 0 && views_[first].y == 0) ++first;
    return {views_.begin() + static_cast<long>(first), views_.end()};
  }

  Picture map_;
  std::vector<View> views_;
  int status_ = -1;
};

TEST_F(Scroller, EveryFrameIsOneWholeViewOfTheMapOneStepOnWithTheStatusLineBelowIt) {
  run_scroller({}, 4.0);
  std::vector<View> v = moving();
  ASSERT_GT(v.size(), 250u);
  EXPECT_EQ(v[0].x, 1);
  EXPECT_EQ(v[0].y, 1);
  size_t wrong = 0;
  for (size_t n = 0; n < v.size(); ++n) {
    std::string d = difference(v[n].picture, expected(v[n].x, v[n].y));
    if (!d.empty() && ++wrong <= 3) ADD_FAILURE() << "frame " << n << " at (" << v[n].x << ", " << v[n].y << "): " << d;
    if (n > 0) {
      ASSERT_EQ(std::abs(v[n].x - v[n - 1].x), 1) << "frame " << n;
      ASSERT_EQ(std::abs(v[n].y - v[n - 1].y), 1) << "frame " << n;
    }
  }
  EXPECT_EQ(wrong, 0u);
  // Left alone it drifts down and right from the corner and comes back off the bottom edge.
  int lowest = 0;
  for (const View& w : v) lowest = std::max(lowest, w.y);
  EXPECT_EQ(lowest, kMapHeight - kStatusRow);
  EXPECT_EQ(v.back().x, static_cast<int>(v.size()));
  EXPECT_EQ(v.back().y, 2 * (kMapHeight - kStatusRow) - static_cast<int>(v.size()));
}

TEST_F(Scroller, TheViewTurnsOnlyAtTheEdgesOrWithinTwoFramesOfAnArrowKey) {
  std::vector<KeyEvent> keys;
  // The view drifts down and right from 0.33 s on: each key turns it, none long enough to reach
  // an edge.
  for (auto k : {hold(kLeft, true, 0.7, 0.8), hold(kRight, true, 1.0, 1.1), hold(kUp, true, 1.5, 1.6),
                 hold(kDown, true, 2.0, 2.1), hold(kLeft, true, 2.5, 2.6)})
    keys.insert(keys.end(), k.begin(), k.end());
  run_scroller(keys, 3.2);
  std::vector<View> v = moving();
  ASSERT_GT(v.size(), 200u);
  const sim::Time period = v[1].completed_at - v[0].completed_at;
  // A key down counts from the first frame that can show it (the program looks at the keys once
  // a frame, and the view it computes is shown from the retrace after) to two frames later.
  auto turned_by_key = [&](const View& w, uint8_t code, int direction_now) {
    for (const KeyEvent& k : keys) {
      bool towards =
          (code == 'x' && (k.code == kLeft || k.code == kRight)) || (code == 'y' && (k.code == kUp || k.code == kDown));
      int direction = k.code == kLeft || k.code == kUp ? -1 : 1;
      sim::Time t = at_seconds(k.seconds);
      if (k.down && towards && direction == direction_now && w.completed_at > t && w.completed_at <= t + 3 * period)
        return true;
    }
    return false;
  };
  int turns_by_keys = 0;
  for (size_t n = 2; n < v.size(); ++n) {
    int dx = v[n].x - v[n - 1].x, dx_before = v[n - 1].x - v[n - 2].x;
    int dy = v[n].y - v[n - 1].y, dy_before = v[n - 1].y - v[n - 2].y;
    ASSERT_EQ(std::abs(dx), 1) << "frame " << n;
    ASSERT_EQ(std::abs(dy), 1) << "frame " << n;
    if (dx != dx_before) {
      bool edge = v[n - 1].x == 0 || v[n - 1].x == 320;
      EXPECT_TRUE(edge || turned_by_key(v[n], 'x', dx)) << "frame " << n << " turned at x " << v[n - 1].x;
      turns_by_keys += !edge;
    }
    if (dy != dy_before) {
      bool edge = v[n - 1].y == 0 || v[n - 1].y == kMapHeight - kStatusRow;
      EXPECT_TRUE(edge || turned_by_key(v[n], 'y', dy)) << "frame " << n << " turned at y " << v[n - 1].y;
      turns_by_keys += !edge;
    }
    std::string d = difference(v[n].picture, expected(v[n].x, v[n].y));
    ASSERT_EQ(d, "") << "frame " << n;
  }
  EXPECT_EQ(turns_by_keys, 5) << "each key turned the view";
}

TEST_F(Scroller, OneNewViewEveryRetraceSeventyTimesASecondAndTheReportSaysSo) {
  run_scroller({}, 3.0);
  std::vector<View> v = moving();
  ASSERT_GT(v.size(), 2u);
  const sim::Time period = v[1].completed_at - v[0].completed_at;
  // The frame period in whole picoseconds: each frame ends within one of a multiple of it.
  for (size_t n = 1; n < v.size(); ++n)
    ASSERT_NEAR(static_cast<double>(v[n].completed_at - v[n - 1].completed_at), static_cast<double>(period), 1.0)
        << "frame " << n;
  EXPECT_NEAR(1e12 / static_cast<double>(period), 70.09, 0.01);
  EXPECT_EQ(status_, 0);
  // The frames seen, and the one the Escape's keystroke ended.
  expect_no_frame_dropped(output_, v.size(), 2);
  EXPECT_EQ(vsync_installed, 0);
  EXPECT_EQ(keyboard_state.installed, 0);
  EXPECT_EQ(m().bda().video_mode, 0x03);
}

}  // namespace
