// Whatever the program passes, the virtual PC stays inside its own buffers (the sanitizer run
// checks every access) and keeps a picture of bounded size.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/support/sim_fixture.h"

namespace {

using Robustness = mxtest::SimTest;

TEST_F(Robustness, RandomOperationsWithArbitraryArguments) {
  std::mt19937 rng(12345);
  auto r16 = [&] { return static_cast<uint16_t>(rng()); };
  std::vector<uint8_t> buf(2 * 65536);
  const uint16_t ports[] = {0x20, 0x21, 0x40, 0x43, 0x3C0, 0x3C1, 0x3C2, 0x3C4, 0x3C5, 0x3C6, 0x3C7,
                            0x3C8, 0x3C9, 0x3CE, 0x3CF, 0x3D4, 0x3D5, 0x3DA, 0x60, 0xFFFF};
  m().set_port_logging(true);
  hw_bios_set_mode(0x13);
  for (int i = 0; i < 4000; ++i) {
    uint16_t port = (rng() & 1) ? ports[rng() % std::size(ports)] : r16();
    uint16_t n = static_cast<uint16_t>(rng() % 3 == 0 ? r16() : rng() % 64);
    switch (rng() % 12) {
      case 0: hw_out8(port, static_cast<uint8_t>(rng())); break;
      case 1: hw_out16(port, r16()); break;
      case 2: hw_in8(port); break;
      case 3: hw_out8_block(port, buf.data(), static_cast<uint16_t>(n & 0x3FF)); break;
      case 4: hw_in8_block(port, buf.data(), static_cast<uint16_t>(n & 0x3FF)); break;
      case 5: hw_video_fill8(r16(), static_cast<uint8_t>(rng()), n); break;
      case 6: hw_video_fill16(r16(), r16(), n); break;
      case 7: hw_video_move8(r16(), r16(), n, rng() & 1); break;
      case 8: hw_video_write_block16(r16(), buf.data(), n); break;
      case 9: hw_video_read_block16(buf.data(), r16(), n); break;
      case 10: hw_video_write16(r16(), r16()); break;
      default: hw_bios_set_mode(static_cast<uint8_t>(rng())); break;
    }
    if (i % 500 == 0) {
      hw_out16(0x3C4, 0x0300);  // keep the sequencer running and the picture on, then let it show
      hw_enable_interrupts();
      m().run_for(sim::kPicosPerMicro * 3000);
    }
    const sim::Frame& f = m().vga().last_frame();
    ASSERT_LE(f.width, 2304u);
    ASSERT_LE(f.height, 1024u);
    ASSERT_EQ(f.index.size(), static_cast<size_t>(f.width) * f.height);
  }
}

TEST_F(Robustness, ExtremeTimingsStillScanOut) {
  hw_bios_set_mode(0x13);
  hw_out16(0x3D4, 0x0E11);
  const uint16_t settings[][4] = {
      {0x0000, 0xFF01, 0x0006, 0x0007},  // tiny totals, display end past them
      {0xFF00, 0xFF01, 0xFF06, 0xE707},  // the largest totals
      {0x5F00, 0x4F01, 0xBF06, 0xFF07},  // display end and retrace beyond the total
  };
  for (const auto& s : settings) {
    for (uint16_t w : s) hw_out16(0x3D4, w);
    hw_out16(0x3D4, 0xFF12);
    hw_out16(0x3D4, 0x0018);
    m().run_for(sim::kPicosPerMicro * 50000);
    EXPECT_LE(m().vga().last_frame().height, 1024u);
  }
}

}  // namespace
