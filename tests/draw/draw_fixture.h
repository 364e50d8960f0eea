// The drawing suite's fixture: a mode-0 page full of noise, a model of the four planes that the
// tests change pixel by pixel as the drawing should, and comparisons of the whole display memory
// against that model, so that a pixel written outside the intended area shows too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "draw/shapes.h"
#include "tests/support/sim_fixture.h"

namespace drawtest {

constexpr uint32_t kPlaneBytes = 65536;

// The four planes as plain memory.
struct Planes {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(4 * kPlaneBytes);

  uint8_t& at(int plane, uint16_t offset) { return bytes[(plane & 3) * kPlaneBytes + offset]; }
  uint8_t at(int plane, uint16_t offset) const { return bytes[(plane & 3) * kPlaneBytes + offset]; }
  // Pixel (x, y) of the page at `page`: plane x mod 4, offset page + y * bpl + floor(x / 4), 16-bit.
  static uint16_t offset(uint16_t page, uint16_t bpl, int x, int y) {
    return static_cast<uint16_t>(page + y * static_cast<int>(bpl) + (x >> 2));
  }
  uint8_t& pixel(uint16_t page, uint16_t bpl, int x, int y) { return at(x & 3, offset(page, bpl, x, y)); }
  uint8_t pixel(uint16_t page, uint16_t bpl, int x, int y) const { return at(x & 3, offset(page, bpl, x, y)); }
};

// A small deterministic generator for backgrounds and bitmap contents.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
  uint8_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<uint8_t>(state >> 8);
  }
};

// A bitmap in a caller's byte buffer, as the library's users hold one.
struct Bitmap {
  std::vector<uint8_t> bytes;
  Bitmap(uint8_t w, uint8_t h) : bytes(2 + 4u * w * h) {
    bytes[0] = w;
    bytes[1] = h;
  }
  // Random colours, about one in four of them 0 (transparent for the masked puts).
  static Bitmap random(uint8_t w, uint8_t h, uint32_t seed) {
    Bitmap b(w, h);
    Noise n(seed);
    for (size_t i = 2; i < b.bytes.size(); ++i) {
      uint8_t v = n.next();
      b.bytes[i] = (v & 3) == 0 ? 0 : v;
    }
    return b;
  }
  int w() const { return bytes[0]; }
  int h() const { return bytes[1]; }
  // Colour of the bitmap's pixel (bx, r): block bx mod 4, row r, byte bx div 4.
  uint8_t at(int bx, int r) const { return bytes[2 + (bx & 3) * w() * h() + r * w() + (bx >> 2)]; }
  PlanarBitmap* get() { return reinterpret_cast<PlanarBitmap*>(bytes.data()); }
};

class DrawTest : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    set_mode(320);
  }

  // Mode 0 with the given logical width, display memory full of noise, an empty port log.
  void set_mode(int16_t width) {
    ASSERT_NE(mx_set_mode(0, width), -1);
    scramble(7);
    m().set_port_logging(true);
    m().clear_port_log();
  }
  uint16_t bpl() const { return display_state.bytes_per_line; }

  void scramble(uint32_t seed) {
    Noise n(seed);
    for (int p = 0; p < 4; ++p) {
      uint8_t* plane = m().vga().memory().plane(p);
      for (uint32_t i = 0; i < kPlaneBytes; ++i) plane[i] = n.next();
    }
  }
  void clear_planes() {
    for (int p = 0; p < 4; ++p) std::memset(m().vga().memory().plane(p), 0, kPlaneBytes);
  }

  Planes snapshot() {
    Planes s;
    for (int p = 0; p < 4; ++p) std::memcpy(&s.bytes[p * kPlaneBytes], m().vga().memory().plane(p), kPlaneBytes);
    return s;
  }

  uint8_t pixel(uint16_t page, int x, int y) { return snapshot_pixel(page, bpl(), x, y); }
  uint8_t snapshot_pixel(uint16_t page, uint16_t b, int x, int y) {
    return m().vga().memory().plane(x & 3)[Planes::offset(page, b, x, y)];
  }

  // The whole of display memory equals the model; the first differences are named by plane,
  // offset and, on the page at offset 0, the pixel.
  ::testing::AssertionResult matches(const Planes& want) {
    bool same = true;
    for (int p = 0; p < 4 && same; ++p) same = std::memcmp(m().vga().memory().plane(p), &want.bytes[p * kPlaneBytes], kPlaneBytes) == 0;
    if (same) return ::testing::AssertionSuccess();
    int bad = 0;
    std::string report;
    for (int p = 0; p < 4; ++p) {
      const uint8_t* plane = m().vga().memory().plane(p);
      for (uint32_t i = 0; i < kPlaneBytes; ++i) {
        if (plane[i] == want.at(p, static_cast<uint16_t>(i))) continue;
        if (++bad <= 6) {
          report += " [plane " + std::to_string(p) + " offset " + std::to_string(i) + " = pixel (" +
                    std::to_string(i % bpl() * 4 + p) + ", " + std::to_string(i / bpl()) + "): is " +
                    std::to_string(plane[i]) + ", want " + std::to_string(want.at(p, static_cast<uint16_t>(i))) + "]";
        }
      }
    }
    return ::testing::AssertionFailure() << bad << " bytes differ:" << report;
  }

  // What every routine leaves behind: sequencer index at Map Mask, Bit Mask FFh, write mode 0.
  ::testing::AssertionResult registers_at_rest() {
    const sim::VgaRegisters& r = m().vga().regs();
    if (r.seq_index == 0x02 && r.gc[8] == 0xFF && r.write_mode() == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "sequencer index " << int(r.seq_index) << ", Bit Mask " << int(r.gc[8])
                                         << ", write mode " << int(r.write_mode());
  }

  std::vector<sim::PortAccess> port_writes(int port = -1) { return mxtest::writes(m().port_log(), port); }
  // The values written to the sequencer data port, in order.
  std::vector<int> data_port_values() {
    std::vector<int> v;
    for (const auto& a : port_writes(0x3C5)) v.push_back(a.value);
    return v;
  }
};

}  // namespace drawtest
