// Fades in the background: started, they return at once; the program goes on meanwhile; after
// the s-th retrace the colour table is step s, written inside the vertical blanking; the target
// at the end, and done said then and only then. Without the timer
// the fade runs to its end in the call. The mailbox stays the program's: a palette load posted
// meanwhile reaches the DAC as well.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "palette/background_fade.h"
#include "tests/palette/palette_fixture.h"

namespace {

using paltest::PaletteTest;
using paltest::raw_palette;

using Table = std::vector<uint8_t>;

Table step_of(const Table& from, const Table& to, unsigned s, unsigned n) {
  Table out(from.size());
  for (size_t i = 0; i < from.size(); ++i) out[i] = uint8_t(std::floor(from[i] + (double(to[i]) - from[i]) * s / n + 0.5));
  return out;
}

class BackgroundFade : public PaletteTest {
 protected:
  Table dac_table(uint16_t count, uint16_t first) {
    Table t;
    for (unsigned k = 0; k < count; ++k)
      for (uint8_t c : dac(uint8_t(first + k))) t.push_back(c);
    return t;
  }
};

TEST_F(BackgroundFade, EachRetraceShowsTheNextStepWhileTheProgramGoesOn) {
  struct Case {
    uint16_t count, first, retraces;
    bool from_dac, to_black;
  };
  for (const Case& c : {Case{256, 0, 43, false, false}, Case{16, 250, 7, true, false}, Case{100, 3, 1, true, true},
                        Case{5, 9, 200, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.count << " colours at " << c.first << " over " << c.retraces);
    SetUp();
    install_timer();
    const Table start = dac_table(c.count, c.first), given = raw_palette(c.count, 77), target = raw_palette(c.count, 5);
    const Table& from = c.from_dac ? start : given;
    const Table to = c.to_black ? Table(3u * c.count, 0) : target;
    const uint32_t before = retrace_count;
    mx_fade_start(c.from_dac ? nullptr : from.data(), c.to_black ? nullptr : to.data(), c.count, c.first, c.retraces);
    // It returns at once: within the retrace it waited for to read the DAC, if it did.
    EXPECT_LE(retrace_count - before, 1u);
    for (uint16_t s = 1; s <= c.retraces; ++s) {
      EXPECT_EQ(mx_fade_done(), 0) << "before step " << s;
      run_past_next_retrace();  // the program's own work meanwhile
      ASSERT_EQ(dac_table(c.count, c.first), step_of(from, to, s, c.retraces)) << "step " << s;
    }
    EXPECT_EQ(mx_fade_done(), 1);
    EXPECT_EQ(dac_table(c.count, c.first), to);
    run_past_next_retrace();
    EXPECT_EQ(dac_table(c.count, c.first), to) << "and no more";
  }
}

TEST_F(BackgroundFade, TheDacIsWrittenOnlyInTheVerticalBlanking) {
  install_timer();
  m().set_port_logging(true);
  m().clear_port_log();
  const Table to = raw_palette(256, 9);
  mx_fade_start(nullptr, to.data(), 256, 0, 20);
  mx_fade_wait();
  size_t writes = 0;
  const sim::FrameGeometry& g = m().vga().geometry();
  for (const auto& a : m().port_log())
    if (a.write && (a.port == 0x3C8 || a.port == 0x3C9)) {
      ++writes;
      const uint32_t line = m().vga().beam(a.time).line;
      ASSERT_TRUE(line >= g.retrace_start && line < g.blank_end) << "a colour written on line " << line;
    }
  EXPECT_GT(writes, 768u);
}

TEST_F(BackgroundFade, ThePaletteSlotStaysTheProgramsAndAStopHoldsTheColours) {
  install_timer();
  const Table to = raw_palette(32, 3), other = raw_palette(8, 60);
  mx_fade_start(nullptr, to.data(), 32, 0, 50);
  mx_put_palette_raw(other.data(), 8, 100);  // posted, loaded at the next retrace beside the fade
  run_past_next_retrace();
  run_past_next_retrace();
  EXPECT_EQ(dac_table(8, 100), other);
  mx_fade_stop();
  const Table held = dac_table(32, 0);
  EXPECT_EQ(mx_fade_done(), 1);
  for (int i = 0; i < 5; ++i) run_past_next_retrace();
  EXPECT_EQ(dac_table(32, 0), held);
}

TEST_F(BackgroundFade, WithoutTheTimerItRunsToItsEndInTheCall) {
  const Table to = raw_palette(64, 11);
  mx_fade_start(nullptr, to.data(), 64, 0, 10);
  EXPECT_EQ(mx_fade_done(), 1);
  EXPECT_EQ(dac_table(64, 0), to);
}

}  // namespace
