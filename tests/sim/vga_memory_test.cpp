// The memory pipeline: planes, latches, Map Mask, Bit Mask, write and read modes, addressing.
#include <gtest/gtest.h>

#include "tests/support/sim_fixture.h"

namespace {

// Writes and reads go through the hw_ calls, while plane() and set_planes() touch the plane arrays
// directly. A check therefore never reloads the latches or depends on the read mode, and a test
// can seed planes without going through the Map Mask.
class VgaMemory : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    hw_bios_set_mode(0x13);
    hw_out16(0x3C4, 0x0604);  // unchained: chain-4 and odd/even off
  }
  uint8_t plane(int p, uint16_t off) { return m().vga().memory().plane(p)[off]; }
  void set_planes(uint16_t off, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    uint8_t v[4] = {a, b, c, d};
    for (int p = 0; p < 4; ++p) m().vga().memory().plane(p)[off] = v[p];
  }
  // The low byte picks the register and the high byte is its value, so gc(0x08, 0xF0) sends F008h
  // and one word write does both steps.
  void gc(uint8_t index, uint8_t value) { hw_out16(0x3CE, static_cast<uint16_t>(value << 8 | index)); }
  void map_mask(uint8_t mask) { hw_out16(0x3C4, static_cast<uint16_t>(mask << 8 | 0x02)); }
};

TEST_F(VgaMemory, MapMaskSelectsThePlanesAByteReaches) {
  for (int mask = 0; mask < 16; ++mask) {
    // A fresh offset for each mask, so planes the mask leaves out still hold the zero from the
    // mode set. Mask 5 gives A5h in planes 0 and 2 only.
    uint16_t off = static_cast<uint16_t>(100 + mask);
    map_mask(static_cast<uint8_t>(mask));
    hw_video_write8(off, 0xA5);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(plane(p, off), (mask >> p) & 1 ? 0xA5 : 0x00) << mask << " " << p;
  }
}

TEST_F(VgaMemory, BitMaskZeroStoresTheLatches) {
  set_planes(10, 1, 2, 3, 4);
  // Nines differ from every latch value, so a store that did nothing would show.
  set_planes(20, 9, 9, 9, 9);
  hw_video_read8(10);  // loads all four latches
  map_mask(0x0F);
  gc(0x08, 0x00);
  hw_video_write8(20, 0xEE);  // the value written does not matter
  for (int p = 0; p < 4; ++p) EXPECT_EQ(plane(p, 20), p + 1);
  // A partial bit mask mixes the CPU byte and the latch bit by bit.
  gc(0x08, 0xF0);
  // The latches still hold 1 to 4, since writes do not reload them. The high four bits come from
  // AAh and the low four from the latch: plane 0 gets A1h, plane 3 gets A4h.
  hw_video_write8(20, 0xAA);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(plane(p, 20), 0xA0 | (p + 1));
}

TEST_F(VgaMemory, MoveThroughTheLatchesCopiesFourPlanesPerByte) {
  for (int i = 0; i < 8; ++i) set_planes(static_cast<uint16_t>(i), i, 10 + i, 20 + i, 30 + i);
  map_mask(0x0F);
  gc(0x08, 0x00);
  // Each byte moved is a read that fills the four latches and a write that stores them, because
  // bit mask 0 ignores the CPU byte. Plane 2 of byte 3 arrives as 23.
  hw_video_move8(1000, 0, 8, false);
  gc(0x08, 0xFF);
  for (int i = 0; i < 8; ++i)
    for (int p = 0; p < 4; ++p) EXPECT_EQ(plane(p, static_cast<uint16_t>(1000 + i)), 10 * p + i);
}

TEST_F(VgaMemory, ReadMapSelectChoosesThePlaneARead) {
  set_planes(7, 0x11, 0x22, 0x33, 0x44);
  for (int p = 0; p < 4; ++p) {
    gc(0x04, static_cast<uint8_t>(p));
    EXPECT_EQ(hw_video_read8(7), 0x11 * (p + 1));
  }
}

TEST_F(VgaMemory, WriteModesAndFunctions) {
  struct Case {
    const char* name;
    // rotate_function holds the rotate count in bits 0-2 and the function in bits 3-4: 04h turns
    // 12h into 21h, while 08h, 10h and 18h select AND, OR and XOR with the latch.
    uint8_t mode, rotate_function, set_reset, enable_sr, bit_mask, data;
    uint8_t latch[4];
    uint8_t expect[4];
  };
  // In the mode 3 case the data 3Ch acts as the bit mask and set/reset 06h gives planes 1 and 2
  // ones. Plane 2 becomes 3Ch over a zero latch, and plane 3 keeps its FFh latch outside the mask,
  // giving C3h.
  const Case cases[] = {
      {"mode 0 set/reset on planes 0,1", 0, 0x00, 0x01, 0x03, 0xFF, 0x5A, {0, 0, 0, 0}, {0xFF, 0x00, 0x5A, 0x5A}},
      {"mode 0 rotate by 4", 0, 0x04, 0, 0, 0xFF, 0x12, {0, 0, 0, 0}, {0x21, 0x21, 0x21, 0x21}},
      {"mode 0 AND", 0, 0x08, 0, 0, 0xFF, 0x0F, {0xFF, 0x3C, 0xF0, 0x00}, {0x0F, 0x0C, 0x00, 0x00}},
      {"mode 0 OR", 0, 0x10, 0, 0, 0xFF, 0x0F, {0xF0, 0x30, 0x00, 0x01}, {0xFF, 0x3F, 0x0F, 0x0F}},
      {"mode 0 XOR with bit mask", 0, 0x18, 0, 0, 0x0F, 0xFF, {0xAA, 0x55, 0x00, 0xFF}, {0xA5, 0x5A, 0x0F, 0xF0}},
      {"mode 1 stores latches", 1, 0x00, 0, 0, 0x00, 0x00, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"mode 2 expands colour bits", 2, 0x00, 0, 0, 0xF0, 0x05, {0x0F, 0x0F, 0x0F, 0x0F}, {0xFF, 0x0F, 0xFF, 0x0F}},
      {"mode 3 rotated data masks set/reset", 3, 0x00, 0x06, 0, 0xFF, 0x3C, {0x00, 0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0x3C, 0xC3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_planes(300, c.latch[0], c.latch[1], c.latch[2], c.latch[3]);
    // Loads the latches from the seeded planes; the write below goes to offset 400, so it must
    // find them already filled.
    hw_video_read8(300);
    gc(0x00, c.set_reset);
    gc(0x01, c.enable_sr);
    gc(0x03, c.rotate_function);
    gc(0x05, static_cast<uint8_t>(0x40 | c.mode));
    gc(0x08, c.bit_mask);
    map_mask(0x0F);
    hw_video_write8(400, c.data);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(plane(p, 400), c.expect[p]) << "plane " << p;
  }
}

TEST_F(VgaMemory, ReadModeOneComparesColours) {
  set_planes(50, 0xF0, 0xCC, 0xAA, 0x00);
  gc(0x05, 0x48);  // read mode 1
  gc(0x02, 0x07);  // colour 7: planes 0,1,2 set, plane 3 clear
  gc(0x07, 0x0F);
  // A result bit is 1 where all the compared planes match the colour. Plane 3 is zero and matches
  // everywhere, so only bit 7 survives: 80h.
  EXPECT_EQ(hw_video_read8(50), 0xF0 & 0xCC & 0xAA);
  gc(0x07, 0x01);  // only plane 0 matters
  EXPECT_EQ(hw_video_read8(50), 0xF0);
}

TEST_F(VgaMemory, ChainFourAndOddEvenAddressing) {
  hw_out16(0x3C4, 0x0E04);  // chain-4 as BIOS mode 13h leaves it
  map_mask(0x0F);
  for (uint16_t a = 0; a < 8; ++a) hw_video_write8(a, static_cast<uint8_t>(0x80 + a));
  // Address bits 0-1 pick the plane and are cleared in the offset: address 6 lands in plane 2 at
  // offset 4.
  for (uint16_t a = 0; a < 8; ++a) EXPECT_EQ(plane(a & 3, a & ~3), 0x80 + a);
  EXPECT_EQ(hw_video_read8(6), 0x86);
  hw_out16(0x3C4, 0x0204);  // odd/even
  hw_video_write8(20, 0x11);
  // Bit 0 of the address chooses the odd planes and drops out of the offset, so address 21 is
  // stored at offset 20 in planes 1 and 3.
  hw_video_write8(21, 0x22);
  EXPECT_EQ(plane(0, 20), 0x11);
  EXPECT_EQ(plane(2, 20), 0x11);
  EXPECT_EQ(plane(1, 20), 0x22);
  EXPECT_EQ(plane(3, 20), 0x22);
}

TEST_F(VgaMemory, OffsetsWrapAtSixtyFourKilobytes) {
  map_mask(0x0F);
  hw_video_fill8(0xFFFE, 0x77, 4);
  EXPECT_EQ(plane(0, 0xFFFE), 0x77);
  EXPECT_EQ(plane(3, 0xFFFF), 0x77);
  EXPECT_EQ(plane(1, 0x0000), 0x77);
  EXPECT_EQ(plane(2, 0x0001), 0x77);
  EXPECT_EQ(plane(0, 0x0002), 0x00);
  // The low byte goes to FFFFh and the high byte wraps to offset 0.
  hw_video_write16(0xFFFF, 0x1234);
  EXPECT_EQ(plane(0, 0xFFFF), 0x34);
  EXPECT_EQ(plane(0, 0x0000), 0x12);
  uint8_t back[4];
  hw_video_read_block16(back, 0xFFFF, 2);
  EXPECT_EQ(back[0], 0x34);
  EXPECT_EQ(back[1], 0x12);
}

// A masked row stores the bytes that are not 0, upward or downward, wrapping at 64 KB, in the
// virtual time of as many single byte stores.
TEST_F(VgaMemory, MaskedRowStoresAllButColourZero) {
  struct Case {
    uint16_t offset;
    bool backward;
  };
  const Case cases[] = {{100, false}, {100, true}, {0xFFFE, false}, {0x0001, true}};
  // Long enough for the stores of whole 8-byte blocks and a tail after them, colour 0 in each.
  const uint8_t row[] = {5, 0, 7, 0, 0, 9, 0, 8, 0, 3, 0, 0, 0, 0, 0, 4, 0, 0, 6, 0, 1};
  const int n = sizeof row;
  map_mask(0x01);
  for (const Case& c : cases) {
    auto at = [&](int i) { return static_cast<uint16_t>(c.backward ? c.offset - i : c.offset + i); };
    // The cases overlap, so the filler is laid down again each time; EEh left in place proves that
    // a zero was skipped.
    for (int i = 0; i < n; ++i) m().vga().memory().plane(0)[at(i)] = 0xEE;
    const sim::Time before = m().now();
    hw_video_write_masked8(c.offset, row, sizeof row, c.backward);
    const sim::Time masked = m().now() - before;
    for (int i = 0; i < n; ++i) EXPECT_EQ(plane(0, at(i)), row[i] != 0 ? row[i] : 0xEE) << c.offset << " " << i;
    const sim::Time single_start = m().now();
    // Repeats the same eight nonzero stores only to measure their time; the zeros must cost
    // nothing in the masked call.
    for (int i = 0; i < n; ++i)
      if (row[i] != 0) hw_video_write8(at(i), row[i]);
    EXPECT_EQ(masked, m().now() - single_start) << c.offset;
  }
  const sim::Time before = m().now();
  // A length of zero takes no virtual time and stores nothing, not even the first byte, 5.
  hw_video_write_masked8(200, row, 0, false);
  EXPECT_EQ(m().now(), before);
  EXPECT_EQ(plane(0, 200), 0x00);
}

TEST_F(VgaMemory, TextModeLeavesTheA000WindowUnmapped) {
  hw_bios_set_mode(0x03);
  hw_video_write8(0, 0x55);
  EXPECT_EQ(hw_video_read8(0), 0xFF);
  EXPECT_EQ(plane(0, 0), 0x20);  // the text screen in plane 0 is untouched
}

}  // namespace
