// Scan-out: what the planes hold shows up on the displayed frame where the start address,
// Offset, panning, scan doubling and line compare put it.
#include <gtest/gtest.h>

#include "tests/support/sim_fixture.h"

namespace {

class Scanout : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    hw_bios_set_mode(0x13);
    hw_out16(0x3C4, 0x0604);  // unchained
    hw_out16(0x3D4, 0x0014);  // byte mode
    hw_out16(0x3D4, 0xE317);
    // Every plane byte different: plane p, offset o.
    for (int p = 0; p < 4; ++p)
      for (uint32_t o = 0; o < 65536; ++o) m().vga().memory().plane(p)[o] = static_cast<uint8_t>(o * 4 + p + (o >> 8) * 13);
  }
  uint8_t stored(int p, uint32_t o) { return m().vga().memory().plane(p)[o & 0xFFFF]; }
  void set_attr(uint8_t index, uint8_t value) {
    hw_in8(0x3DA);
    hw_out8(0x3C0, static_cast<uint8_t>(index | 0x20));
    hw_out8(0x3C0, value);
  }
  // Runs until a whole frame has been shown with the registers as they are now.
  const sim::Frame& next_whole_frame() {
    m().run_to_next_retrace_start();  // the start address is latched here
    uint64_t n = m().vga().frames_completed();
    while (m().vga().frames_completed() < n + 1) m().run_for(sim::kPicosPerMicro * 100);
    return m().vga().last_frame();
  }
  // Pixel x of a row whose memory starts at `base`, panned by `pan` pixels.
  uint8_t expected(uint32_t base, uint32_t x, uint32_t pan) {
    uint32_t q = x + pan;
    return stored(q & 3, base + (q >> 2));
  }
};

TEST_F(Scanout, StartAddressOffsetAndPanningPlaceThePicture) {
  struct Case {
    uint16_t start;
    uint8_t offset;
    uint8_t pel;   // Horizontal PEL Panning value
    uint32_t pan;  // pixels it shifts by
  };
  const Case cases[] = {{0, 0x28, 0, 0}, {7, 0x28, 0, 0}, {7, 0x28, 2, 1}, {7, 0x28, 4, 2},
                        {7, 0x28, 6, 3}, {0x1234, 0x50, 2, 1}, {0xFFF0, 0x28, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " offset " << int(c.offset) << " pel " << int(c.pel));
    hw_out16(0x3D4, static_cast<uint16_t>((c.start >> 8) << 8 | 0x0C));
    hw_out16(0x3D4, static_cast<uint16_t>((c.start & 0xFF) << 8 | 0x0D));
    hw_out16(0x3D4, static_cast<uint16_t>(c.offset << 8 | 0x13));
    set_attr(0x13, c.pel);
    const sim::Frame& f = next_whole_frame();
    ASSERT_EQ(f.width, 320u);
    ASSERT_EQ(f.height, 200u);
    int wrong = 0;
    for (uint32_t y = 0; y < f.height; ++y)
      for (uint32_t x = 0; x < f.width; ++x)
        wrong += f.index_at(x, y) != expected(c.start + y * c.offset * 2u, x, c.pan);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(f.rgb_at(3, 5), m().vga().dac().rgb(f.index_at(3, 5)));
  }
}

TEST_F(Scanout, ChainFourModeShowsTheWindowLinearly) {
  hw_bios_set_mode(0x13);
  for (uint32_t a = 0; a < 64000; ++a) hw_video_write8(static_cast<uint16_t>(a), static_cast<uint8_t>(a * 7 + (a >> 9)));
  const sim::Frame& f = next_whole_frame();
  int wrong = 0;
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 320; ++x) {
      uint32_t a = y * 320 + x;
      wrong += f.index_at(x, y) != static_cast<uint8_t>(a * 7 + (a >> 9));
    }
  EXPECT_EQ(wrong, 0);
}

// Maximum Scan Line: a row lasts (bits 0-4) + 1 scan lines, twice that with the doubling bit 7
// (bit 6 is Line Compare's bit 9, set as in mode 13h). Each row shows the next 80 bytes.
TEST_F(Scanout, MaximumScanLineDecidesHowManyLinesARowTakes) {
  struct Case {
    uint8_t max_scan_line;
    uint32_t rows;
  };
  const Case cases[] = {{0x40, 400}, {0x43, 100}, {0xC0, 200}, {0xC1, 100}};
  for (const Case& c : cases) {
    hw_out16(0x3D4, static_cast<uint16_t>(c.max_scan_line << 8 | 0x09));
    const sim::Frame& f = next_whole_frame();
    ASSERT_EQ(f.height, c.rows) << std::hex << int(c.max_scan_line);
    for (uint32_t row : {1u, c.rows / 2, c.rows - 1})
      for (uint32_t x : {0u, 5u, 319u})
        EXPECT_EQ(f.index_at(x, row), expected(row * 80, x, 0))
            << std::hex << int(c.max_scan_line) << std::dec << " row " << row;
  }
}

TEST_F(Scanout, LineCompareRestartsAtZeroWithoutPanning) {
  hw_out16(0x3D4, 0x2B18);  // line compare 12Bh = 299: bit 8 in Overflow bit 4
  hw_out16(0x3D4, 0x1F07);
  hw_out16(0x3D4, 0x0109);  // bit 9 of line compare (Maximum Scan Line bit 6) clear
  hw_out16(0x3D4, 0x0F0C);  // main area from 0F00h
  hw_out16(0x3D4, 0x000D);
  set_attr(0x10, 0x61);     // PEL panning compatibility on
  set_attr(0x13, 0x02);     // one pixel
  const sim::Frame& f = next_whole_frame();
  int wrong = 0;
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 320; ++x) {
      uint8_t want = y < 150 ? expected(0x0F00 + y * 80, x, 1) : expected((y - 150) * 80, x, 0);
      wrong += f.index_at(x, y) != want;
    }
  EXPECT_EQ(wrong, 0);
  set_attr(0x10, 0x41);  // compatibility off: the fixed area pans too
  const sim::Frame& g = next_whole_frame();
  EXPECT_EQ(g.index_at(0, 150), expected(0, 0, 1));
}

TEST_F(Scanout, StartAddressWrittenMidFrameShowsFromTheNextFrame) {
  m().run_to_next_retrace_start();
  m().run_for(sim::edge_time(800ull * (449 - 412 + 200), sim::kDotClock25));  // beam at line 200 (row 100)
  hw_out16(0x3D4, 0x500D);  // start address 50h
  const sim::Frame& first = m().vga().last_frame();
  (void)first;
  m().run_for(sim::edge_time(800ull * 210, sim::kDotClock25));  // this frame ends
  const sim::Frame& f = m().vga().last_frame();
  EXPECT_EQ(f.index_at(0, 150), expected(150 * 80, 0, 0));  // still the old start in this frame
  const sim::Frame& g = next_whole_frame();
  EXPECT_EQ(g.index_at(0, 0), expected(0x50, 0, 0));
}

TEST_F(Scanout, ColourAndMemoryChangesShowFromTheLineWhereTheyHappen) {
  // Row 100 is scanned at lines 200 and 201; change colour 0 and two rows while the beam is there.
  uint32_t colour = m().vga().dac().rgb(0);
  for (int p = 0; p < 4; ++p)
    for (uint32_t o = 0; o < 16000; ++o) m().vga().memory().plane(p)[o] = 0;
  m().run_to_next_retrace_start();
  m().run_for(sim::edge_time(800ull * (449 - 412 + 201) + 400, sim::kDotClock25));
  hw_out8(0x3C8, 0);
  hw_out8(0x3C9, 63);
  hw_out8(0x3C9, 0);
  hw_out8(0x3C9, 0);
  hw_out16(0x3C4, 0x0F02);
  hw_video_fill8(50 * 80, 7, 80);   // row 50: already scanned in this frame
  hw_video_fill8(150 * 80, 7, 80);  // row 150: not yet
  m().run_for(sim::edge_time(800ull * 210, sim::kDotClock25));
  const sim::Frame& f = m().vga().last_frame();
  EXPECT_EQ(f.rgb_at(0, 99), colour);
  EXPECT_EQ(f.rgb_at(0, 101), 0xFFFF0000u);
  EXPECT_EQ(f.index_at(0, 50), 0);
  EXPECT_EQ(f.index_at(0, 150), 7);
}

TEST_F(Scanout, TextModeShowsCharactersFromThePlanes) {
  hw_bios_set_mode(0x03);
  sim::VgaMemory& mem = m().vga().memory();
  mem.plane(0)[0] = 0xDB;  // full block, white on blue
  mem.plane(1)[0] = 0x1F;
  const sim::Frame& f = next_whole_frame();
  ASSERT_EQ(f.width, 720u);
  ASSERT_EQ(f.height, 400u);
  EXPECT_TRUE(f.text);
  EXPECT_EQ(f.rgb_at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(f.rgb_at(8, 3), 0xFFFFFFFFu);   // the ninth dot repeats the eighth for line characters
  EXPECT_EQ(f.rgb_at(9, 0), 0xFF000000u);   // the next cell: a blank on black
}

TEST(ScanoutAtPowerOn, TheFirstFrameIsTheTextScreenDosHandsOver) {
  sim::Machine& m = sim::machine();
  m.reset();
  m.set_stdout_echo(false);
  std::vector<sim::Frame> frames;
  m.vga().set_frame_listener([&](const sim::Frame& f) { frames.push_back(f); });
  m.run_for(sim::kPicosPerSecond / 20);
  m.vga().set_frame_listener(nullptr);
  ASSERT_GE(frames.size(), 3u);
  for (const sim::Frame& f : frames) {
    EXPECT_EQ(f.width, 720u) << "frame " << f.number;
    EXPECT_EQ(f.height, 400u) << "frame " << f.number;
    EXPECT_TRUE(f.text);
  }
  EXPECT_EQ(frames[0].number, 0u);
  // 400 displayed lines of 900 dots at 28.322 MHz, counted from power-on.
  EXPECT_EQ(frames[0].completed_at, sim::edge_time(400ULL * 900, sim::kDotClock28));
}

TEST_F(Scanout, SameOperationsGiveTheSameLogAndFrameTwice) {
  auto run = [&]() {
    m().reset();
    m().set_stdout_echo(false);
    m().set_port_logging(true);
    hw_bios_set_mode(0x13);
    hw_out16(0x3C4, 0x0604);
    for (int i = 0; i < 3000; ++i) {
      hw_out16(0x3C4, static_cast<uint16_t>(((1 << (i & 3)) << 8) | 2));
      hw_video_write8(static_cast<uint16_t>(i * 7), static_cast<uint8_t>(i));
      if (i % 100 == 0) hw_in8(0x3DA);
    }
    m().run_for(sim::kPicosPerSecond / 20);
    return std::make_pair(m().port_log(), m().vga().last_frame().rgb);
  };
  auto a = run();
  auto b = run();
  ASSERT_EQ(a.first.size(), b.first.size());
  for (size_t i = 0; i < a.first.size(); ++i) {
    EXPECT_EQ(a.first[i].time, b.first[i].time);
    EXPECT_EQ(a.first[i].value, b.first[i].value);
  }
  EXPECT_EQ(a.second, b.second);
}

}  // namespace
