// The animated GIF: delays that add up to the recorded time with none below 2/100 s, every
// picture exactly a displayed frame, and only the changed part stored.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/host/gif_file.h"
#include "tests/host/child_process.h"
#include "tests/host/image_files.h"

namespace {

using hosttest::GifAnimation;

// A colour for index v that changes with the frame: the colour tables differ from frame to
// frame, and the low bits of every component matter. Colour 0, the background, stays black.
uint32_t colour(uint32_t v, uint64_t k) {
  if (v == 0) return 0;
  return ((v * 37 + 1) & 0xFF) << 16 | ((v * 91 + (k % 3)) & 0xFF) << 8 | ((v * 13 + 7) & 0xFF);
}

// Frame k: black, with a 4 x 4 block of colour 1 + k % 200 at a place of its own.
sim::Frame make_frame(uint32_t w, uint32_t h, uint64_t k, sim::Time end, bool text = false) {
  sim::Frame f;
  f.width = w;
  f.height = h;
  f.number = k;
  f.completed_at = end;
  f.text = text;
  f.index.assign(static_cast<size_t>(w) * h, 0);
  uint32_t bx = static_cast<uint32_t>((k * 3) % (w - 4)), by = static_cast<uint32_t>((k * 2) % (h - 4));
  for (uint32_t y = by; y < by + 4; ++y)
    for (uint32_t x = bx; x < bx + 4; ++x) f.index[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(1 + k % 200);
  f.rgb.resize(f.index.size());
  for (size_t i = 0; i < f.index.size(); ++i) f.rgb[i] = 0xFF000000u | colour(f.index[i], k);
  return f;
}

hosttest::Image as_image(const sim::Frame& f) {
  hosttest::Image im;
  im.width = f.width;
  im.height = f.height;
  im.rgb.resize(f.rgb.size());
  for (size_t i = 0; i < f.rgb.size(); ++i) im.rgb[i] = f.rgb[i] & 0xFFFFFF;
  return im;
}

class GifFile : public ::testing::Test {
 protected:
  hosttest::TempDir dir;
  std::string path = dir / "run.gif";

  GifAnimation write(const std::vector<sim::Frame>& frames) {
    host::GifWriter w;
    std::string error;
    EXPECT_TRUE(w.open(path, 0, error)) << error;
    for (const auto& f : frames) EXPECT_TRUE(w.add(f, f.completed_at));
    EXPECT_TRUE(w.finish(error)) << error;
    EXPECT_EQ(hosttest::list_dir(dir.path()), std::vector<std::string>{"run.gif"}) << "a temporary file was left";
    GifAnimation gif;
    EXPECT_TRUE(hosttest::read_gif(path, gif, error)) << error;
    return gif;
  }
};

// Frames at a steady rate from time 0: ends at (k + 1) periods.
std::vector<sim::Frame> steady(double hz, int n, uint32_t w = 64, uint32_t h = 48) {
  std::vector<sim::Frame> frames;
  for (int k = 0; k < n; ++k) {
    auto end = static_cast<sim::Time>(std::llround((k + 1) * 1e12 / hz));
    frames.push_back(make_frame(w, h, static_cast<uint64_t>(k), end));
  }
  return frames;
}

TEST_F(GifFile, DelaysAddUpToTheRecordedTimeWithNoneBelowTwoCentiseconds) {
  // The 200- and 400-line modes, the 480-line modes, and rates around the GIF's centisecond.
  const double rates[] = {25'175'000.0 / (800 * 449), 25'175'000.0 / (800 * 525), 100.0, 50.0, 140.0, 23.0, 1.0 / 0.015};
  for (double hz : rates) {
    SCOPED_TRACE("refresh " + std::to_string(hz) + " Hz");
    for (int n : {1, 2, 3, 97, 140}) {
      SCOPED_TRACE(std::to_string(n) + " frames");
      auto frames = steady(hz, n);
      GifAnimation gif = write(frames);
      ASSERT_FALSE(gif.delays.empty());
      EXPECT_TRUE(gif.loops);
      uint64_t recorded = host::to_centiseconds(frames.back().completed_at);
      if (recorded >= 2) {
        EXPECT_EQ(static_cast<uint64_t>(gif.total_delay()), recorded);
      } else {
        EXPECT_EQ(gif.total_delay(), 2);  // a run shorter than the shortest delay still shows its frame
      }
      double period_cs = 100.0 / hz;
      for (size_t i = 0; i < gif.delays.size(); ++i) {
        EXPECT_GE(gif.delays[i], 2) << "picture " << i;
        // Merged only as far as needed: no picture holds more than the minimum plus a frame.
        EXPECT_LE(gif.delays[i], std::max(2.0, std::ceil(period_cs)) + 2) << "picture " << i;
      }
    }
  }
}

TEST_F(GifFile, EveryPictureIsExactlyADisplayedFrameInOrderAndTheLastIsTheLastFrame) {
  for (double hz : {25'175'000.0 / (800 * 449), 100.0, 30.0}) {
    SCOPED_TRACE(hz);
    auto frames = steady(hz, 60);
    GifAnimation gif = write(frames);
    ASSERT_EQ(gif.width, 64u);
    ASSERT_EQ(gif.height, 48u);
    size_t next = 0;  // pictures may skip frames (merged) but never go back
    for (size_t p = 0; p < gif.pictures.size(); ++p) {
      size_t k = next;
      while (k < frames.size() && as_image(frames[k]).rgb != gif.pictures[p].rgb) ++k;
      ASSERT_LT(k, frames.size()) << "picture " << p << " is no displayed frame";
      next = k + 1;
    }
    EXPECT_EQ(gif.pictures.back().rgb, as_image(frames.back()).rgb);
  }
}

TEST_F(GifFile, OnlyTheChangedRectangleIsStored) {
  auto frames = steady(50.0, 10);  // 2 cs each: one picture per frame
  GifAnimation gif = write(frames);
  ASSERT_EQ(gif.rects.size(), frames.size());
  EXPECT_EQ(gif.rects[0].width, 64);
  EXPECT_EQ(gif.rects[0].height, 48);
  for (size_t i = 1; i < gif.rects.size(); ++i) {
    // The block moves by (3, 2): old and new place together span 7 x 6 pixels.
    EXPECT_LE(gif.rects[i].width, 7) << i;
    EXPECT_LE(gif.rects[i].height, 6) << i;
  }
  // Frames that differ only in colour 1's shade need their own colour table; a repeat does not.
  std::vector<sim::Frame> same = {make_frame(64, 48, 3, 20'000'000'000ULL), make_frame(64, 48, 3, 40'000'000'000ULL)};
  GifAnimation twice = write(same);
  ASSERT_EQ(twice.rects.size(), 2u);
  EXPECT_EQ(twice.rects[1].width * twice.rects[1].height, 1);
  EXPECT_FALSE(twice.local_tables[1]);
}

TEST_F(GifFile, AColourTableChangedDuringTheFrameStillGivesItsExactColours) {
  sim::Frame f = make_frame(64, 48, 0, 20'000'000'000ULL);
  // Index 5 everywhere; the DAC changed half-way down the frame.
  for (size_t i = 0; i < f.index.size(); ++i) {
    f.index[i] = 5;
    f.rgb[i] = i < f.index.size() / 2 ? 0xFFFC0000u : 0xFF00FC00u;
  }
  GifAnimation gif = write({f});
  ASSERT_EQ(gif.pictures.size(), 1u);
  EXPECT_EQ(gif.pictures[0].rgb, as_image(f).rgb);
}

TEST_F(GifFile, PaletteLoadsAndTablesChangedMidFrameBetweenFramesKeepEveryPictureExact) {
  // Only the rows that change from frame to frame are looked at pixel by pixel: each way the
  // colours can change between frames must still give every frame's exact picture.
  constexpr uint32_t kW = 64, kH = 48;
  auto paint = [](sim::Frame& f, uint32_t y0, uint32_t y1, uint8_t index, uint32_t rgb) {
    for (uint32_t y = y0; y < y1; ++y)
      for (uint32_t x = 0; x < kW; ++x) {
        f.index[static_cast<size_t>(y) * kW + x] = index;
        f.rgb[static_cast<size_t>(y) * kW + x] = 0xFF000000u | rgb;
      }
  };
  std::vector<sim::Frame> frames;
  sim::Frame f = make_frame(kW, kH, 0, 0);
  paint(f, 0, kH, 0, 0x000000);
  paint(f, 10, 13, 7, 0x102030);  // index 7 in rows 10 to 12
  paint(f, 30, 31, 9, 0x405060);
  frames.push_back(f);
  paint(f, 10, 13, 7, 0x708090);  // a palette load: index 7 in another colour everywhere
  frames.push_back(f);
  paint(f, 20, 21, 7, 0xA0B0C0);  // index 7 in two colours in one frame: the table changed mid-frame
  frames.push_back(f);
  paint(f, 40, 41, 3, 0x0000FC);  // after a frame of numbered colours, a new index
  frames.push_back(f);
  paint(f, 20, 21, 0, 0x000000);  // back to one colour per index; index 9 no longer shown
  paint(f, 30, 31, 0, 0x000000);
  frames.push_back(f);
  frames.push_back(frames[0]);  // the first frame again: its colours are the global table's
  for (size_t k = 0; k < frames.size(); ++k) frames[k].completed_at = (k + 1) * 20'000'000'000ULL;  // 2 cs each

  GifAnimation gif = write(frames);
  ASSERT_EQ(gif.pictures.size(), frames.size());
  for (size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(gif.pictures[k].rgb, as_image(frames[k]).rgb) << "frame " << k;
  EXPECT_FALSE(gif.local_tables.back()) << "a picture in the global table's colours carries a table of its own";
}

TEST_F(GifFile, TextFramesBeforeTheFirstGraphicsFrameAreFoldedIntoIt) {
  std::vector<sim::Frame> frames;
  const sim::Time period = 14'268'000'000ULL;
  for (uint64_t k = 0; k < 3; ++k) frames.push_back(make_frame(720, 400, k, (k + 1) * period, true));
  for (uint64_t k = 3; k < 40; ++k) frames.push_back(make_frame(320, 200, k, (k + 1) * period));
  GifAnimation gif = write(frames);
  EXPECT_EQ(gif.width, 320u);
  EXPECT_EQ(gif.height, 200u);
  EXPECT_EQ(static_cast<uint64_t>(gif.total_delay()), host::to_centiseconds(frames.back().completed_at));
  EXPECT_EQ(gif.pictures[0].rgb, as_image(frames[3]).rgb);
}

TEST_F(GifFile, AProgramThatStaysInTextModeIsRecordedInTextMode) {
  std::vector<sim::Frame> frames;
  for (uint64_t k = 0; k < 5; ++k) frames.push_back(make_frame(720, 400, k, (k + 1) * 14'268'000'000ULL, true));
  GifAnimation gif = write(frames);
  EXPECT_EQ(gif.width, 720u);
  EXPECT_EQ(gif.height, 400u);
  EXPECT_EQ(gif.pictures.back().rgb, as_image(frames.back()).rgb);
}

TEST_F(GifFile, AFrameOfAnotherSizeIsScaledToTheCanvas) {
  sim::Frame small = make_frame(32, 20, 0, 20'000'000'000ULL);
  sim::Frame big = make_frame(64, 40, 1, 40'000'000'000ULL);
  GifAnimation gif = write({small, big});
  ASSERT_EQ(gif.pictures.size(), 2u);
  EXPECT_EQ(gif.width, 32u);
  for (uint32_t y = 0; y < 20; ++y)
    for (uint32_t x = 0; x < 32; ++x) EXPECT_EQ(gif.pictures[1].at(x, y), big.rgb_at(2 * x, 2 * y) & 0xFFFFFF);
}

TEST_F(GifFile, NothingIsLeftWhenTheFileCannotBeWrittenOrIsAbandoned) {
  host::GifWriter w;
  std::string error;
  EXPECT_FALSE(w.open(dir / "missing/run.gif", 0, error));
  EXPECT_NE(error.find("missing/run.gif"), std::string::npos);
  EXPECT_TRUE(hosttest::list_dir(dir.path()).empty());

  ASSERT_TRUE(w.open(path, 0, error));
  EXPECT_TRUE(w.add(make_frame(64, 48, 0, 30'000'000'000ULL), 30'000'000'000ULL));
  w.abandon();
  EXPECT_TRUE(hosttest::list_dir(dir.path()).empty());

  // Finishing with no frame at all is a failure too, and leaves nothing.
  ASSERT_TRUE(w.open(path, 0, error));
  EXPECT_FALSE(w.finish(error));
  EXPECT_TRUE(hosttest::list_dir(dir.path()).empty());
}

}  // namespace
