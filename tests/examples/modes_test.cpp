// The modes example, judged by what the monitor shows: each key brings the next mode, all
// fourteen in turn and then the first again; each one's frames have its size, and once drawn
// its test pattern has the white frame on its outermost pixels and prints the size, the
// refresh rate its frames come at and the screens that display memory holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "display/mode_tables.h"
#include "platform/host/png_file.h"
#include "tests/examples/example_run.h"
#include "vsync/vsync.h"

int modes_main(void);

namespace {

using namespace extest;

struct ModeRun {
  int mode;
  uint32_t width, height;
  std::vector<sim::Time> times;  // frames' completion
  Picture last;                  // the last frame shown in it before the next key
  sim::Time period = 0;          // from the frame before that one to it
  std::vector<uint32_t> last_rgb;
};

int mode_of_size(uint32_t w, uint32_t h) {
  for (int m = 0; m < kModeCount; ++m)
    if (mode_table_width(mode_tables[m]) == w && mode_table_height(mode_tables[m]) == h) return m;
  return -1;
}

class Modes : public ExampleTest {
 protected:
  void run_modes(std::vector<KeyEvent> keys, double seconds) {
    std::vector<sim::Time> downs;
    for (const KeyEvent& k : keys)
      if (k.down) downs.push_back(at_seconds(k.seconds));
    downs.push_back(at_seconds(seconds));
    status_ = run(modes_main, std::move(keys), seconds, [this, downs](const sim::Frame& f) {
      if (runs_.empty() || runs_.back().width != f.width || runs_.back().height != f.height)
        runs_.push_back({mode_of_size(f.width, f.height), f.width, f.height, {}, {}, 0, {}});
      ModeRun& r = runs_.back();
      r.times.push_back(f.completed_at);
      sim::Time next_key = *std::upper_bound(downs.begin(), downs.end(), r.times.front());
      if (f.completed_at >= next_key) return;
      r.last = picture_of(f);
      if (r.times.size() > 1) r.period = f.completed_at - r.times[r.times.size() - 2];
      if (std::getenv("MX_EXAMPLE_FRAMES")) r.last_rgb = f.rgb;
    });
  }
  std::vector<ModeRun> runs_;
  int status_ = -1;
};

// The text the pattern centres on row y, as mx_bg_printf paints it: cells in colour 0.
std::string centred_line(const Picture& p, int y, const std::string& text, uint8_t colour) {
  Picture want = p;
  int x = (static_cast<int>(p.width) - 8 * static_cast<int>(text.size())) / 2;
  draw_text(want, x, y, text, colour, 0);
  return difference(p, want);
}

TEST_F(Modes, EachKeyShowsTheNextModeAtItsSizeWithItsFiguresPrinted) {
  std::vector<KeyEvent> keys;
  for (int k = 0; k < 15; ++k) {
    keys.push_back({0.4 + 0.3 * k, kSpace, false, true});
    keys.push_back({0.45 + 0.3 * k, kSpace, false, false});
  }
  run_modes(keys, 0.4 + 0.3 * 15);
  // A mode set shows a frame or two on the way (BIOS mode 13h, a frame cut short where the new
  // timing took over); the modes are the runs of frames that follow.
  std::erase_if(runs_, [](const ModeRun& r) { return r.times.size() < 3; });
  ASSERT_EQ(runs_.size(), 16u);
  for (size_t i = 0; i < runs_.size(); ++i) {
    const ModeRun& r = runs_[i];
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    EXPECT_EQ(r.mode, static_cast<int>(i % 14)) << r.width << " x " << r.height;
    if (r.mode < 0) continue;
    ASSERT_GT(r.times.size(), 5u);
    // The refresh rate the frames come at, and the timer's figure for it as the program prints
    // it: 1193000 / ticks retraces a second, the ticks from one retrace to the next as the timer
    // measured them (within three of the frames' period).
    const sim::Time period = r.period;
    const double hz = 1e12 / static_cast<double>(period);
    const int ticks = static_cast<int>(static_cast<double>(period) * 1.193182e-6 + 0.5);
    const Picture& p = r.last;
    const int y = static_cast<int>(p.height) / 2 - 20;
    EXPECT_EQ(centred_line(p, y, " mode " + std::to_string(r.mode) + " ", 15), "");
    EXPECT_EQ(centred_line(p, y + 10, " " + std::to_string(r.width) + " x " + std::to_string(r.height) + " ", 15), "");
    std::string rate;
    for (int t = ticks - 3; t <= ticks + 3 && rate.empty(); ++t) {
      std::string line = " " + std::to_string(1193000 / t) + " Hz ";
      if (centred_line(p, y + 20, line, 11).empty()) rate = line;
    }
    EXPECT_FALSE(rate.empty()) << "no refresh line for about " << ticks << " ticks a frame";
    EXPECT_NEAR(std::atoi(rate.c_str()), hz, 1.0);
    long pages = 65536L / (static_cast<long>(r.width) / 4 * r.height);
    EXPECT_EQ(centred_line(p, y + 30, " " + std::to_string(pages) + (pages == 1 ? " page " : " pages "), 11), "");
    // The white frame on the outermost pixels.
    for (uint32_t x = 0; x < p.width; ++x) ASSERT_TRUE(p.at(x, 0) == 15 && p.at(x, p.height - 1) == 15) << "x " << x;
    for (uint32_t yy = 0; yy < p.height; ++yy)
      ASSERT_TRUE(p.at(0, yy) == 15 && p.at(p.width - 1, yy) == 15) << "y " << yy;
    if (const char* dir = std::getenv("MX_EXAMPLE_FRAMES")) {
      std::string error;
      host::write_png(std::string(dir) + "/mode" + std::to_string(i) + ".png", p.width, p.height, r.last_rgb.data(),
                      error);
    }
  }
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(vsync_installed, 0);
  EXPECT_EQ(m().bda().video_mode, 0x03);
}

}  // namespace
