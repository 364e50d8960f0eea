// The sprites, judged by what the monitor shows: from the first flip on, frame n is exactly the
// background with every sprite at step n of its path (clipped where it crosses an edge, colour 0
// of its image letting the background through), the steered one where the arrow keys took it,
// and "frame n" over them: no trail, no sprite out of place, no frame dropped.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "keyboard/keyboard.h"
#include "tests/examples/example_run.h"
#include "vsync/vsync.h"

int sprites_main(void);

namespace {

using namespace extest;

constexpr int kSprites = 12, kSize = 24, kPlayer = kSprites - 1, kPlayerStep = 2;
constexpr uint16_t kBackground = 48000;  // after three pages of 16,000 bytes

struct Path {
  int x, y, dx, dy;
};
// The start places and velocities, as the program lists them.
constexpr std::array<Path, kSprites> kStart = {{{20, 20, 1, 1},
                                                {96, 20, -2, 1},
                                                {172, 20, 2, -1},
                                                {248, 20, -1, -2},
                                                {20, 80, 3, 2},
                                                {96, 80, -3, -1},
                                                {172, 80, 1, -3},
                                                {248, 80, -2, 2},
                                                {20, 140, 2, 3},
                                                {96, 140, -1, 3},
                                                {172, 140, 3, -2},
                                                {248, 140, 0, 0}}};

// Leaving the screen at one edge brings a sprite back at the opposite one.
int wrap(int v, int screen) { return v >= screen ? v - screen - kSize : v < -kSize ? v + screen + kSize : v; }

struct Position {
  int x, y;
};
using Image = std::array<std::array<int, kSize>, kSize>;  // -1 where the background shows through

class Sprites : public ExampleTest {
 protected:
  void run_sprites(std::vector<KeyEvent> keys, double seconds) {
    status_ = run(sprites_main, std::move(keys), seconds, [this](const sim::Frame& f) {
      if (!keyboard_state.installed) return;
      if (background_.pixels.empty()) {
        background_ = blank_picture(320, 200, 0);
        for (int y = 0; y < 200; ++y)
          for (int x = 0; x < 320; ++x) background_.at(x, y) = m().vga().page_pixel(kBackground, 80, x, y);
      }
      if (frames_.empty() && picture_of(f) == background_) return;  // before the first flip
      frames_.push_back(picture_of(f));
      times_.push_back(f.completed_at);
    });
  }

  // Each sprite as the first frame shows it: all of them on the screen there, none overlapping.
  void learn_images() {
    for (int k = 0; k < kSprites; ++k)
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          uint8_t c = frames_[0].at(kStart[k].x + x, kStart[k].y + y);
          images_[k][y][x] = c == background_.at(kStart[k].x + x, kStart[k].y + y) ? -1 : c;
        }
  }

  Picture expected(const std::array<Position, kSprites>& at, size_t n) const {
    Picture p = background_;
    for (int k = 0; k < kSprites; ++k)
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          int px = at[k].x + x, py = at[k].y + y;
          if (images_[k][y][x] >= 0 && px >= 0 && px < 320 && py >= 0 && py < 200)
            p.at(px, py) = static_cast<uint8_t>(images_[k][y][x]);
        }
    draw_text(p, 2, 2, "frame " + std::to_string(n), 15);
    return p;
  }

  // The places of the sprites that follow their paths, n frames on.
  static std::array<Position, kSprites> on_path(size_t n) {
    std::array<Position, kSprites> at;
    for (int k = 0; k < kSprites; ++k) {
      int x = kStart[k].x, y = kStart[k].y;
      for (size_t i = 0; i < n; ++i) x = wrap(x + kStart[k].dx, 320), y = wrap(y + kStart[k].dy, 200);
      at[k] = {x, y};
    }
    return at;
  }

  // Frame by frame, the sprites on their paths and the steered one found among the nine places
  // one step or none from where it was: exactly one must give the whole picture shown.
  std::vector<Position> follow_player() {
    std::vector<Position> player;
    Position p{kStart[kPlayer].x, kStart[kPlayer].y};
    for (size_t n = 0; n < frames_.size(); ++n) {
      std::array<Position, kSprites> at = on_path(n);
      std::optional<Position> found;
      for (int sy = -1; sy <= 1; ++sy)
        for (int sx = -1; sx <= 1; ++sx) {
          at[kPlayer] = {wrap(p.x + sx * kPlayerStep, 320), wrap(p.y + sy * kPlayerStep, 200)};
          if (n > 0 || (sx == 0 && sy == 0)) {
            if (frames_[n] == expected(at, n)) {
              EXPECT_FALSE(found.has_value()) << "frame " << n << ": two places of the steered sprite fit";
              found = at[kPlayer];
            }
          }
        }
      if (!found) {
        at[kPlayer] = p;
        ADD_FAILURE() << "frame " << n << " is not the sprites at step " << n << ": "
                      << difference(frames_[n], expected(at, n));
        return player;
      }
      p = *found;
      player.push_back(p);
    }
    return player;
  }

  Picture background_;
  std::vector<Picture> frames_;
  std::vector<sim::Time> times_;
  std::array<Image, kSprites> images_{};
  int status_ = -1;
};

TEST_F(Sprites, EveryFrameIsTheBackgroundWithEachSpriteWhereItsPathSaysAndTheCounter) {
  std::vector<KeyEvent> keys;
  for (auto k : {hold(kRight, true, 0.6, 0.9), hold(kUp, true, 1.0, 1.3), hold(kLeft, true, 1.4, 1.5),
                 hold(kDown, true, 1.4, 1.6)})
    keys.insert(keys.end(), k.begin(), k.end());
  run_sprites(keys, 2.6);
  ASSERT_GT(frames_.size(), 140u);
  learn_images();
  for (int k = 0; k < kSprites; ++k) {
    int opaque = 0;
    for (const auto& row : images_[k])
      for (int c : row) opaque += c >= 0;
    EXPECT_GT(opaque, 100) << "sprite " << k;
    EXPECT_LT(opaque, kSize * kSize) << "sprite " << k << " has holes or corners that show the background";
  }
  std::vector<Position> player = follow_player();
  ASSERT_EQ(player.size(), frames_.size());

  // The steered sprite moves only while a key is held (seen from the frame after it goes down to
  // two frames after it comes up), one step a frame in its direction.
  const sim::Time period = times_[1] - times_[0];
  auto held = [&](uint8_t code, sim::Time t) {
    for (size_t i = 0; i + 1 < keys.size(); i += 2)
      if (keys[i].code == code && t > at_seconds(keys[i].seconds) && t <= at_seconds(keys[i + 1].seconds) + 3 * period)
        return true;
    return false;
  };
  int moved_x = 0, moved_y = 0;
  for (size_t n = 1; n < player.size(); ++n) {
    int dx = player[n].x - player[n - 1].x, dy = player[n].y - player[n - 1].y;
    EXPECT_TRUE(dx == 0 || held(dx > 0 ? kRight : kLeft, times_[n])) << "frame " << n;
    EXPECT_TRUE(dy == 0 || held(dy > 0 ? kDown : kUp, times_[n])) << "frame " << n;
    moved_x += dx, moved_y += dy;
  }
  // Right for 0.3 s and Left for 0.1 s, Up for 0.3 s and Down for 0.2 s: 21 and 7 frames, 21 and 14.
  EXPECT_NEAR(moved_x, kPlayerStep * (21 - 7), 2 * kPlayerStep);
  EXPECT_NEAR(moved_y, kPlayerStep * (14 - 21), 2 * kPlayerStep);

  // The run took sprites out over every edge: partly off the screen on each side at some frame.
  bool crossed[4] = {};
  for (size_t n = 0; n < frames_.size(); ++n)
    for (const Position& p : on_path(n)) {
      crossed[0] |= p.x < 0 && p.x > -kSize;
      crossed[1] |= p.x > 320 - kSize && p.x < 320;
      crossed[2] |= p.y < 0 && p.y > -kSize;
      crossed[3] |= p.y > 200 - kSize && p.y < 200;
    }
  EXPECT_TRUE(crossed[0] && crossed[1] && crossed[2] && crossed[3]);
}

TEST_F(Sprites, AFrameEveryRetraceAndTheReportCountsThemAll) {
  run_sprites({}, 2.0);
  ASSERT_GT(frames_.size(), 100u);
  const sim::Time period = times_[1] - times_[0];
  for (size_t n = 1; n < times_.size(); ++n)
    ASSERT_NEAR(static_cast<double>(times_[n] - times_[n - 1]), static_cast<double>(period), 1.0) << "frame " << n;
  learn_images();
  for (size_t n = 0; n < frames_.size(); ++n)
    ASSERT_EQ(difference(frames_[n], expected(on_path(n), n)), "") << "frame " << n;
  EXPECT_EQ(status_, 0);
  // The frames seen, and those drawn before the Escape's keystroke was read, still to show.
  expect_no_frame_dropped(output_, frames_.size(), 3);
  EXPECT_EQ(vsync_installed, 0);
  EXPECT_EQ(keyboard_state.installed, 0);
  EXPECT_EQ(m().bda().video_mode, 0x03);
}

}  // namespace
