// Runs an example program on a fresh virtual PC as the runner runs it headless: keys typed on
// the virtual keyboard at given virtual times, Escape tapped at the end, every frame displayed
// in a graphics mode until then handed to the test. The program's main is compiled under
// another name for this (see CMakeLists.txt).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/frame.h"
#include "platform/sim/machine.h"
#include "platform/sim/rom_fonts.h"
#include "tests/support/sim_fixture.h"

namespace extest {

inline sim::Time at_seconds(double s) { return static_cast<sim::Time>(s * static_cast<double>(sim::kPicosPerSecond)); }

// A key going down or up: a set 1 make code, extended for the grey cursor keys.
struct KeyEvent {
  double seconds;
  uint8_t code;
  bool extended;
  bool down;
};

// Held from `from` to `to` seconds.
inline std::vector<KeyEvent> hold(uint8_t code, bool extended, double from, double to) {
  return {{from, code, extended, true}, {to, code, extended, false}};
}
constexpr uint8_t kLeft = 0x4B, kRight = 0x4D, kUp = 0x48, kDown = 0x50;  // extended
constexpr uint8_t kEscape = 0x01, kSpace = 0x39;

class ExampleTest : public mxtest::SimTest {
 protected:
  using Listener = std::function<void(const sim::Frame&)>;

  // Runs `program` with the keys, and Escape tapped `end_seconds` into the run; frames completed
  // before that go to `listener`. Returns the program's status; what it printed (with printf,
  // the host's standard output on the virtual PC) is in output_.
  int run(int (*program)(void), std::vector<KeyEvent> keys, double end_seconds, Listener listener) {
    keys.push_back({end_seconds, kEscape, false, true});
    keys.push_back({end_seconds + 0.05, kEscape, false, false});
    for (const KeyEvent& k : keys) m().key_event(at_seconds(k.seconds), k.code, k.extended, k.down);
    const sim::Time end = at_seconds(end_seconds);
    m().vga().set_frame_listener([&](const sim::Frame& f) {
      if (!f.text && f.completed_at <= end) listener(f);
    });
    ::testing::internal::CaptureStdout();
    int status = program();
    std::fflush(stdout);
    output_ = ::testing::internal::GetCapturedStdout();
    m().vga().set_frame_listener(nullptr);
    return status;
  }

  std::string output_;
};

// The pixels of a frame, one byte a pixel, row by row.
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint8_t& at(uint32_t x, uint32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Picture&) const = default;
};

inline Picture picture_of(const sim::Frame& f) { return Picture{f.width, f.height, f.index}; }

inline Picture blank_picture(uint32_t width, uint32_t height, uint8_t colour) {
  return Picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, colour)};
}

// Text as the library draws it with the 8 x 8 ROM font: the set pixels in `colour`, or with
// every cell painted in `background` first when it is 0..255.
inline void draw_text(Picture& p, int x, int y, const std::string& text, uint8_t colour, int background = -1) {
  for (size_t i = 0; i < text.size(); ++i)
    for (int r = 0; r < 8; ++r) {
      uint8_t bits = sim::rom_font_8x8[static_cast<uint8_t>(text[i]) * 8 + r];
      for (int b = 0; b < 8; ++b) {
        int px = x + 8 * static_cast<int>(i) + b, py = y + r;
        if (px < 0 || py < 0 || px >= static_cast<int>(p.width) || py >= static_cast<int>(p.height)) continue;
        if (bits & (0x80 >> b))
          p.at(px, py) = colour;
        else if (background >= 0)
          p.at(px, py) = static_cast<uint8_t>(background);
      }
    }
}

// Where two pictures of the same size first differ, and how many pixels do; "" when alike.
inline std::string difference(const Picture& got, const Picture& want) {
  if (got.width != want.width || got.height != want.height)
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", not " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  size_t n = 0, first = 0;
  for (size_t i = 0; i < got.pixels.size(); ++i)
    if (got.pixels[i] != want.pixels[i] && n++ == 0) first = i;
  if (n == 0) return "";
  size_t x = first % got.width, y = first / got.width;
  return std::to_string(n) + " pixels differ, the first at (" + std::to_string(x) + ", " + std::to_string(y) +
         "): " + std::to_string(got.pixels[first]) + " shown, " + std::to_string(want.pixels[first]) + " expected";
}

// The report of the programs that count their frames: "F frames in R retraces, N retraces a
// second". None dropped and none counted that was not shown: the frames the test saw (`seen`)
// and at most `unseen` more drawn before the Escape was read, each shown in a retrace of its own,
// and `lead` retraces before the first (the program's set-up outlasting them).
inline void expect_no_frame_dropped(const std::string& report, size_t seen, unsigned long unseen, unsigned long lead = 0) {
  unsigned long frames = 0, retraces = 0;
  int rate = 0;
  ASSERT_EQ(std::sscanf(report.c_str(), "%lu frames in %lu retraces, %d retraces a second", &frames, &retraces, &rate),
            3)
      << report;
  EXPECT_EQ(rate, 70);
  EXPECT_GE(frames, seen);
  EXPECT_LE(frames, seen + unseen);
  EXPECT_EQ(retraces, frames + lead) << report;
}

}  // namespace extest
