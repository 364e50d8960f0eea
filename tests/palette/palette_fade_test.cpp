// Fades, from the DAC as the monitor sees it: the colour table at the end of every frame after
// the call is step s of the fade in the frame after the s-th retrace, with the retrace timer and
// without it; and the blocks go out within the vertical blanking.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/palette/palette_fixture.h"

namespace {

using paltest::PaletteTest;
using paltest::raw_palette;

using Table = std::vector<uint8_t>;  // 3 * count components

// The reference step: from + (to - from) * s / n, rounded half up.
Table step_of(const Table& from, const Table& to, unsigned s, unsigned n) {
  Table out(from.size());
  for (size_t i = 0; i < from.size(); ++i) {
    const double v = from[i] + (double(to[i]) - from[i]) * s / n;
    out[i] = uint8_t(std::floor(v + 0.5));
  }
  return out;
}

enum class Kind { from_dac, to_black, from_black, cross };

struct Case {
  Kind kind;
  uint16_t count, first, retraces;
};

class FadeTest : public PaletteTest {
 protected:
  Table dac_table(uint16_t count, uint16_t first) {
    Table t;
    for (unsigned k = 0; k < count; ++k)
      for (uint8_t c : dac(uint8_t(first + k))) t.push_back(c);
    return t;
  }

  // Runs the fade and checks every frame completed meanwhile: before the first retrace after the
  // call the colours are the start table, in the frame after the s-th retrace step s, and when
  // the fade returns the target. Also that it returned right after the last step's retrace.
  void check(const Case& c, bool timer) {
    SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << ", " << c.count << " colours at " << c.first << " over "
                                      << c.retraces << " retraces, " << (timer ? "posted" : "direct"));
    if (timer) install_timer();
    const Table dac_before = dac_table(c.count, c.first);
    const Table target = raw_palette(c.count, 50), other = raw_palette(c.count, 120), black(3u * c.count, 0);
    const Table& from = c.kind == Kind::from_black ? black : c.kind == Kind::cross ? other : dac_before;
    const Table& to = c.kind == Kind::to_black ? black : target;

    struct Seen {
      sim::Time at;
      Table colours;
    };
    std::vector<Seen> frames;
    m().vga().set_frame_listener([&](const sim::Frame& f) { frames.push_back({f.completed_at, dac_table(c.count, c.first)}); });
    const sim::Time called = m().now();
    switch (c.kind) {
      case Kind::from_dac: mx_fade_palette(target.data(), c.count, c.first, c.retraces); break;
      case Kind::to_black: mx_fade_to_black(c.count, c.first, c.retraces); break;
      case Kind::from_black: mx_fade_from_black(target.data(), c.count, c.first, c.retraces); break;
      case Kind::cross: mx_cross_fade(other.data(), target.data(), c.count, c.first, c.retraces); break;
    }
    const sim::Time returned = m().now();
    m().vga().set_frame_listener(nullptr);
    EXPECT_EQ(dac_table(c.count, c.first), to) << "after the fade";

    // The retrace starts after the call. Reading the DAC first takes one more.
    std::vector<sim::Time> retrace;
    sim::Time t = called;
    for (unsigned i = 0; i < c.retraces + 3u; ++i) retrace.push_back(t = m().vga().next_retrace_start(t + 1));
    const unsigned lead = c.kind == Kind::from_dac || c.kind == Kind::to_black ? 1 : 0;
    const unsigned n = c.retraces == 0 ? 1 : c.retraces;
    ASSERT_GT(returned, retrace[lead + n - 1]) << "returned before its last step";
    EXPECT_LT(returned, retrace[lead + n]) << "returned a retrace late";
    for (const Seen& f : frames) {
      unsigned s = 0;  // retraces since the fade's first one, up to and including the frame
      while (s < retrace.size() - lead && retrace[lead + s] < f.at) ++s;
      const Table want = s == 0 ? dac_before : step_of(from, to, std::min(s, n), n);
      ASSERT_EQ(f.colours, want) << "frame completed " << (f.at - called) / sim::kPicosPerMicro << " us after the call, step " << s;
    }
    EXPECT_GE(frames.size(), size_t(n)) << "one frame a step";
  }
};

const Case kCases[] = {
    {Kind::from_dac, 256, 0, 8},   {Kind::from_dac, 16, 250, 5},  {Kind::to_black, 256, 0, 64}, {Kind::to_black, 40, 7, 3},
    {Kind::from_black, 256, 0, 5}, {Kind::from_black, 1, 255, 2}, {Kind::cross, 100, 100, 70},  {Kind::cross, 256, 0, 1},
    {Kind::from_dac, 20, 30, 0},
};

TEST_F(FadeTest, EveryFrameShowsItsStepWithTheRetraceTimer) {
  for (const Case& c : kCases) {
    check(c, true);
    mx_vsync_remove();
  }
}

TEST_F(FadeTest, EveryFrameShowsItsStepWithoutTheRetraceTimer) {
  for (const Case& c : kCases) check(c, false);
}

// Only what changes goes out: while the timer runs, the span from the first changed colour to the
// last, posted (the fade itself writes no port but the DAC read index); without it, each run of
// changed colours behind its own index write.
TEST_F(FadeTest, StepsSendOnlyTheColoursThatChanged) {
  const Table start = raw_palette(32, 0);
  Table target = start;
  for (size_t i = 0; i < target.size(); ++i) target[i] = uint8_t((start[i] + 17) % 64);
  for (int c : {0, 20})  // the same in both tables: never sent
    for (int k = 0; k < 3; ++k) target[3 * c + k] = start[3 * c + k];
  for (bool timer : {true, false}) {
    SCOPED_TRACE(timer ? "posted" : "direct");
    if (timer) install_timer();
    mx_put_palette_raw(start.data(), 32, 64);
    run_past_next_retrace();
    start_log();
    mx_fade_palette(target.data(), 32, 64, 4);
    const auto log = stop_log();
    std::vector<int> index_writes;
    unsigned colours = 0;
    for (const auto& a : log) {
      if (!a.write) continue;
      if (timer && !a.in_interrupt) {
        EXPECT_EQ(a.port, 0x3C7) << "the foreground writes only the DAC read index";
      }
      if (a.port == 0x3C8) index_writes.push_back(a.value);
      if (a.port == 0x3C9) ++colours;
    }
    // Every step changes colours 1 to 19 and 21 to 31 (each by 4 levels or more).
    const std::vector<int> per_step = timer ? std::vector<int>{65} : std::vector<int>{65, 85};
    std::vector<int> want;
    for (int s = 0; s < 4; ++s) want.insert(want.end(), per_step.begin(), per_step.end());
    EXPECT_EQ(index_writes, want);
    EXPECT_EQ(colours, 4u * (timer ? 31u : 30u) * 3u);
    EXPECT_EQ(dac_table(32, 64), target);
    mx_vsync_remove();
  }
}

TEST_F(FadeTest, AtMostTheWholeTableIsFaded) {
  const Table to = raw_palette(300, 9);
  mx_cross_fade(nullptr, to.data(), 300, 0, 2);
  EXPECT_EQ(dac_table(256, 0), Table(to.begin(), to.begin() + 768));
}

// The worst step, all 256 colours, in every mode: the interrupt's (and the direct fade's) colour
// writes all fall between the start of the vertical retrace and the end of the blanking.
TEST_F(FadeTest, AWholeTableGoesOutWithinTheBlankingInEveryMode) {
  for (int16_t mode = 0; mode < kModeCount; ++mode) {
    for (bool timer : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << (timer ? ", posted" : ", direct"));
      mxtest::reset_library_records();
      ASSERT_NE(mx_set_mode(mode, 0), -1);
      if (timer) install_timer();
      const Table white(768, 63);
      start_log();
      mx_cross_fade(nullptr, white.data(), 256, 0, 3);
      const auto log = stop_log();
      const sim::FrameGeometry& g = m().vga().geometry();
      size_t writes = 0;
      for (const auto& a : log) {
        if (!a.write || a.port != 0x3C9) continue;
        ++writes;
        const uint32_t line = m().vga().beam(a.time).line;
        ASSERT_TRUE(line >= g.retrace_start && line < g.blank_end) << "a colour written on line " << line;
      }
      EXPECT_EQ(writes, 3u * 768u);
      mx_vsync_remove();
    }
  }
}

TEST_F(FadeTest, BlendingInMemoryGivesTheSteps) {
  const Table from = raw_palette(256, 3), to = raw_palette(256, 77);
  Table out(768, 0xEE);
  for (uint16_t s : {0, 1, 7, 12, 13}) {
    mx_blend_palette(from.data(), to.data(), out.data(), 256, s, 13);
    EXPECT_EQ(out, step_of(from, to, s, 13)) << "step " << s;
  }
  mx_blend_palette(from.data(), to.data(), out.data(), 256, 14, 13);
  EXPECT_EQ(out, to) << "past the last step";
  mx_blend_palette(from.data(), nullptr, out.data(), 256, 1, 2);
  EXPECT_EQ(out, step_of(from, Table(768, 0), 1, 2)) << "to black";
  Table guard(9, 0xEE);
  mx_blend_palette(from.data(), to.data(), guard.data(), 2, 1, 2);
  EXPECT_EQ(guard[6], 0xEE) << "nothing past count colours";
}

}  // namespace
