// The repeated display-memory operations (fills, block writes and reads, rectangles of word
// rows, masked rows and rectangles of them, moves) against the same elements done one platform
// operation each: in every pipeline configuration they must leave the same planes and latches
// and read the same bytes, across the 64 KB wrap and with moves that overlap their own source.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/support/sim_fixture.h"

namespace {

struct Pipeline {
  const char* name;
  uint8_t memory_mode;       // sequencer 04h
  uint8_t map_mask;          // sequencer 02h
  uint8_t gc[9];             // graphics controller 00h-08h
};

// Graphics controller defaults of the unchained modes: 00 00 00 00 00 40 05 0F FF.
const Pipeline kPipelines[] = {
    {"direct, all planes", 0x06, 0x0F, {0, 0, 0, 0, 0, 0x40, 0x05, 0x0F, 0xFF}},
    {"direct, one plane", 0x06, 0x04, {0, 0, 0, 0, 2, 0x40, 0x05, 0x0F, 0xFF}},
    {"direct, two planes", 0x06, 0x09, {0, 0, 0, 0, 3, 0x40, 0x05, 0x0F, 0xFF}},
    {"no plane enabled", 0x06, 0x00, {0, 0, 0, 0, 1, 0x40, 0x05, 0x0F, 0xFF}},
    {"latch copy (Bit Mask 00h)", 0x06, 0x0B, {0, 0, 0, 0, 0, 0x40, 0x05, 0x0F, 0x00}},
    {"write mode 1", 0x06, 0x0F, {0, 0, 0, 0, 0, 0x41, 0x05, 0x0F, 0xFF}},
    {"set/reset, XOR, partial Bit Mask", 0x06, 0x0F, {0x05, 0x03, 0, 0x18, 0, 0x40, 0x05, 0x0F, 0x3C}},
    {"write mode 2, AND", 0x06, 0x07, {0, 0, 0, 0x08, 0, 0x42, 0x05, 0x0F, 0xF0}},
    {"write mode 3, rotated", 0x06, 0x0F, {0x0A, 0, 0, 0x03, 0, 0x43, 0x05, 0x0F, 0xFF}},
    {"read mode 1", 0x06, 0x0F, {0, 0, 0x05, 0, 0, 0x48, 0x05, 0x0B, 0xFF}},
    {"chain-4", 0x0E, 0x0F, {0, 0, 0, 0, 0, 0x40, 0x05, 0x0F, 0xFF}},
    {"odd/even", 0x02, 0x0F, {0, 0, 0, 0, 2, 0x40, 0x05, 0x0F, 0xFF}},
    {"window unmapped", 0x06, 0x0F, {0, 0, 0, 0, 0, 0x40, 0x0D, 0x0F, 0xFF}},
};

struct Operation {
  const char* name;
  std::function<void(std::vector<uint8_t>& out)> repeated;  // out: the bytes read, if any
  std::function<void(std::vector<uint8_t>& out)> singly;
  bool one_operation_a_store = false;  // counted, and timed, as its single stores
};

uint8_t source_byte(uint32_t i) { return static_cast<uint8_t>(i * 37 + 11); }

Operation fill8(uint16_t at, uint16_t n) {
  return {"fill8", [=](auto&) { hw_video_fill8(at, 0xC6, n); },
          [=](auto&) {
            for (uint16_t i = 0; i < n; ++i) hw_video_write8(static_cast<uint16_t>(at + i), 0xC6);
          }};
}

Operation fill16(uint16_t at, uint16_t word, uint16_t n) {
  return {"fill16", [=](auto&) { hw_video_fill16(at, word, n); },
          [=](auto&) {
            for (uint16_t i = 0; i < n; ++i) hw_video_write16(static_cast<uint16_t>(at + 2 * i), word);
          }};
}

Operation write_block(uint16_t at, uint16_t n, bool words) {
  return {words ? "write_block16" : "write_block8",
          [=](auto&) {
            std::vector<uint8_t> src(2u * n);
            for (uint32_t i = 0; i < src.size(); ++i) src[i] = source_byte(i);
            if (words)
              hw_video_write_block16(at, src.data(), n);
            else
              hw_video_write_block8(at, src.data(), n);
          },
          [=](auto&) {
            for (uint32_t i = 0; i < (words ? 2u * n : n); ++i) hw_video_write8(static_cast<uint16_t>(at + i), source_byte(i));
          }};
}

// Every third byte 0: transparent.
Operation write_masked(uint16_t at, uint16_t n, bool backward) {
  auto byte = [](uint32_t i) { return i % 3 == 1 ? uint8_t{0} : source_byte(i); };
  return {backward ? "write_masked8 downward" : "write_masked8",
          [=](auto&) {
            std::vector<uint8_t> src(n);
            for (uint32_t i = 0; i < n; ++i) src[i] = byte(i);
            hw_video_write_masked8(at, src.data(), n, backward);
          },
          [=](auto&) {
            for (uint32_t i = 0; i < n; ++i)
              if (byte(i) != 0) hw_video_write8(static_cast<uint16_t>(backward ? at - i : at + i), byte(i));
          },
          true};
}

// A rectangle of masked rows, every third byte 0 and one row all 0.
Operation write_masked_rows(uint16_t at, uint16_t n, uint16_t rows, uint16_t stride, uint16_t line, bool backward) {
  auto byte = [=](uint32_t i) { return i % 3 == 1 || i / stride == 2 ? uint8_t{0} : source_byte(i); };
  return {backward ? "write_masked_rows8 downward" : "write_masked_rows8",
          [=](auto&) {
            std::vector<uint8_t> src(static_cast<size_t>(rows) * stride);
            for (uint32_t i = 0; i < src.size(); ++i) src[i] = byte(i);
            hw_video_write_masked_rows8(at, src.data(), n, rows, stride, line, backward);
          },
          [=](auto&) {
            for (uint32_t r = 0; r < rows; ++r)
              for (uint32_t i = 0; i < n; ++i)
                if (byte(r * stride + i) != 0)
                  hw_video_write8(static_cast<uint16_t>(backward ? at + r * line - i : at + r * line + i), byte(r * stride + i));
          },
          true};
}

Operation read_block(uint16_t at, uint16_t n, bool words) {
  return {words ? "read_block16" : "read_block8",
          [=](std::vector<uint8_t>& out) {
            out.assign(words ? 2u * n : n, 0);
            if (words)
              hw_video_read_block16(out.data(), at, n);
            else
              hw_video_read_block8(out.data(), at, n);
          },
          [=](std::vector<uint8_t>& out) {
            for (uint32_t i = 0; i < (words ? 2u * n : n); ++i) out.push_back(hw_video_read8(static_cast<uint16_t>(at + i)));
          }};
}

// A rectangle of word rows: each row stride bytes on in ordinary memory, line bytes on in the
// window (wrapping at 64 KB).
Operation write_rows(uint16_t at, uint16_t nwords, uint16_t rows, uint16_t stride, uint16_t line) {
  return {"write_rows16",
          [=](auto&) {
            std::vector<uint8_t> src(static_cast<size_t>(rows) * stride);
            for (uint32_t i = 0; i < src.size(); ++i) src[i] = source_byte(i);
            hw_video_write_rows16(at, src.data(), nwords, rows, stride, line);
          },
          [=](auto&) {
            for (uint32_t r = 0; r < rows; ++r)
              for (uint32_t i = 0; i < 2u * nwords; ++i)
                hw_video_write8(static_cast<uint16_t>(at + r * line + i), source_byte(r * stride + i));
          }};
}

Operation read_rows(uint16_t at, uint16_t nwords, uint16_t rows, uint16_t stride, uint16_t line) {
  return {"read_rows16",
          [=](std::vector<uint8_t>& out) {
            out.assign(static_cast<size_t>(rows) * stride, 0xEE);
            hw_video_read_rows16(out.data(), at, nwords, rows, stride, line);
          },
          [=](std::vector<uint8_t>& out) {
            out.assign(static_cast<size_t>(rows) * stride, 0xEE);
            for (uint32_t r = 0; r < rows; ++r)
              for (uint32_t i = 0; i < 2u * nwords; ++i)
                out[r * stride + i] = hw_video_read8(static_cast<uint16_t>(at + r * line + i));
          }};
}

Operation move8(uint16_t dst, uint16_t src, uint16_t n, bool backward) {
  return {backward ? "move8 backward" : "move8 forward", [=](auto&) { hw_video_move8(dst, src, n, backward); },
          [=](auto&) {
            for (uint16_t j = 0; j < n; ++j) {
              uint16_t s = static_cast<uint16_t>(backward ? src - j : src + j);
              uint16_t d = static_cast<uint16_t>(backward ? dst - j : dst + j);
              hw_video_write8(d, hw_video_read8(s));
            }
          }};
}

class RepeatedOperations : public mxtest::SimTest {
 protected:
  struct Outcome {
    std::vector<uint8_t> planes, latches, read;
    uint64_t operations, writes;
    sim::Time time;
  };

  // With scan-out rendering, bulk steps also stop at every scan line.
  Outcome run(const Pipeline& p, const std::function<void(std::vector<uint8_t>&)>& op, bool render) {
    m().reset();
    m().set_stdout_echo(false);
    m().vga().set_rendering(render);
    hw_bios_set_mode(0x13);
    hw_out16(0x3C4, 0x0604);
    for (int q = 0; q < 4; ++q)
      for (uint32_t o = 0; o < sim::kPlaneSize; ++o) m().vga().memory().plane(q)[o] = static_cast<uint8_t>(o * 7 + q * 59 + (o >> 9));
    hw_video_read8(0x1234);  // latches with four different bytes
    hw_out16(0x3C4, static_cast<uint16_t>(p.memory_mode << 8 | 0x04));
    hw_out16(0x3C4, static_cast<uint16_t>(p.map_mask << 8 | 0x02));
    for (uint8_t i = 0; i < 9; ++i) hw_out16(0x3CE, static_cast<uint16_t>(p.gc[i] << 8 | i));
    Outcome out;
    const uint64_t ops = m().operations(), writes = m().video_writes();
    const sim::Time start = m().now();
    op(out.read);
    out.operations = m().operations() - ops;
    out.writes = m().video_writes() - writes;
    out.time = m().now() - start;
    for (int q = 0; q < 4; ++q) {
      const uint8_t* plane = m().vga().memory().plane(q);
      out.planes.insert(out.planes.end(), plane, plane + sim::kPlaneSize);
      out.latches.push_back(m().vga().memory().latch(q));
    }
    return out;
  }
};

TEST_F(RepeatedOperations, LeaveWhatTheirElementsLeaveOneAtATime) {
  const Operation operations[] = {
      fill8(1000, 300),
      fill8(0xFFF0, 40),  // across the wrap
      fill16(2001, 0x5A5A, 50),
      fill16(0xFFFB, 0x1234, 9),
      write_block(3000, 333, false),
      write_block(0xFFE0, 50, true),
      write_masked(3500, 45, false),
      write_masked(3600, 45, true),
      write_masked(0xFFF0, 40, false),
      write_masked(0x0010, 40, true),
      write_masked_rows(8001, 8, 32, 10, 80, false),  // a transparent bitmap's block
      write_masked_rows(8007, 8, 32, 10, 80, true),   // mirrored
      write_masked_rows(0xFEB0, 13, 6, 13, 80, false),  // rows across the end of the window
      write_masked_rows(0x0005, 13, 6, 13, 80, true),   // the first row's low end below offset 0
      read_block(4000, 77, false),
      read_block(0xFFF8, 8, true),
      write_rows(8001, 4, 32, 10, 80),   // a bitmap block's shape, the rows apart in memory too
      write_rows(0xFEBB, 3, 6, 6, 80),   // odd rows, one of them across the end of the window
      write_rows(0xFF00, 2, 5, 4, 81),   // rows of both parities, the last ones wrapped
      write_rows(9000, 0, 4, 8, 80),     // nothing
      read_rows(8001, 4, 32, 10, 80),
      read_rows(0xFEBB, 3, 6, 6, 80),
      read_rows(0xFF00, 2, 5, 4, 81),
      move8(5000, 9000, 500, false),   // apart
      move8(5000, 5010, 40, false),    // onto the bytes behind its source
      move8(5010, 5000, 40, false),    // onto the bytes ahead of its source: rereads what it wrote
      move8(5040, 5000, 40, false),    // just clear of its source
      move8(6000, 6010, 40, true),     // backward onto the bytes behind its source: rereads
      move8(6010, 6000, 40, true),     // backward onto the bytes ahead of its source
      move8(0x0010, 0xFFF0, 64, false),  // both across the wrap
      move8(0xFFF8, 0x0008, 32, true),
      move8(0x8000, 0xFFF0, 64, false),  // the source alone across the wrap
      move8(0x8000, 0x0008, 32, true),
      move8(0xFFF0, 0x8000, 64, false),  // the destination alone
      move8(0x0008, 0x8000, 32, true),
      move8(7000, 7000, 10, false),    // onto itself
  };
  for (bool render : {false, true}) {
    for (const Pipeline& p : kPipelines) {
      for (const Operation& op : operations) {
        SCOPED_TRACE(std::string(p.name) + ": " + op.name + (render ? ", rendering" : ""));
        Outcome repeated = run(p, op.repeated, render);
        Outcome singly = run(p, op.singly, render);
        EXPECT_EQ(repeated.read, singly.read);
        EXPECT_EQ(repeated.latches, singly.latches);
        EXPECT_TRUE(repeated.planes == singly.planes);
        if (op.one_operation_a_store) {
          EXPECT_EQ(repeated.operations, singly.operations);
          EXPECT_EQ(repeated.writes, singly.writes);
          EXPECT_EQ(repeated.time, singly.time);
        }
      }
    }
  }
}

}  // namespace
