// Display memory: four 64 KB planes, four latches and the write/read pipeline that the
// sequencer and graphics controller configure. CPU offsets are offsets into the A000h window.
// The repeated operations (fills, block writes and reads, moves) give the planes and latches
// that their elements would give one at a time; in the unchained layout they work a plane at a
// time, as memset, memcpy and memmove.
#pragma once

#include <cstdint>

#include "platform/sim/vga_registers.h"

namespace sim {

constexpr uint32_t kPlaneSize = 65536;

// Eight bytes at a time: the high bit of each byte of v that is not 0, with no carry between bytes.
inline uint64_t nonzero_bytes(uint64_t v) {
  constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
  return (((v & low7) + low7) | v) & ~low7;
}
inline uint32_t count_high_bits(uint64_t m) { return static_cast<uint32_t>(((m >> 7) * 0x0101010101010101ULL) >> 56); }

class VgaMemory {
 public:
  void reset();
  void configure(const VgaRegisters& r);  // after any sequencer, graphics or misc register change
  void set_map_mask(uint8_t value) {      // the one field a Map Mask write changes
    map_mask_ = value & 0x0F;
    choose_store_path();
  }

  uint8_t read(uint16_t cpu_offset);  // loads the latches
  void write(uint16_t cpu_offset, uint8_t value) {
    if (store_path_ == StorePath::one_plane_direct) {
      one_plane_[cpu_offset] = value;  // the bitmap puts and text: one plane, the byte unchanged
    } else if (store_path_ == StorePath::direct) {
      for (int p = 0; p < 4; ++p)
        if (map_mask_ & (1 << p)) planes_[p][cpu_offset] = value;
    } else if (store_path_ == StorePath::latches) {
      for (int p = 0; p < 4; ++p)
        if (map_mask_ & (1 << p)) planes_[p][cpu_offset] = latch_[p];
    } else {
      write_any(cpu_offset, value);
    }
  }

  // n elements upward (a move walks down when backward), wrapping at 64 KB.
  void fill(uint16_t cpu_offset, uint8_t value, uint32_t n);  // n stores of one byte
  void fill_words(uint16_t cpu_offset, uint8_t low, uint8_t high, uint32_t n);  // n stores of a word
  void write_block(uint16_t cpu_offset, const uint8_t* src, uint32_t n);
  // The bytes that are not 0 (downward from the offset when backward); returns how many.
  uint32_t write_masked(uint16_t cpu_offset, const uint8_t* src, uint32_t n, bool backward);
  static uint32_t masked_stores(const uint8_t* src, uint32_t n);  // the bytes of a masked row that are stored
  void read_block(uint8_t* dst, uint16_t cpu_offset, uint32_t n);
  // A rectangle: `rows` rows of n bytes, `stride` bytes apart in ordinary memory and
  // `line_stride` apart in the window (wrapping at 64 KB), as one write_block or read_block a row.
  void write_rows(uint16_t cpu_offset, const uint8_t* src, uint32_t n, uint32_t rows, uint32_t stride, uint16_t line_stride);
  void read_rows(uint8_t* dst, uint16_t cpu_offset, uint32_t n, uint32_t rows, uint32_t stride, uint16_t line_stride);
  // Masked rows of n bytes (write_masked a row) as long as the stores of the rows done stay
  // within `budget`: returns the rows done, their stores added to *stores.
  uint32_t write_masked_rows(uint16_t cpu_offset, const uint8_t* src, uint32_t n, uint32_t rows, uint32_t stride,
                             uint16_t line_stride, bool backward, uint64_t budget, uint64_t* stores);
  void move(uint16_t dst, uint16_t src, uint32_t n, bool backward);  // read each byte, write it back

  uint8_t* plane(int p) { return planes_[p & 3]; }
  const uint8_t* plane(int p) const { return planes_[p & 3]; }
  uint8_t latch(int p) const { return latch_[p & 3]; }
  bool window_mapped() const { return mapped_; }

 private:
  enum class Addressing : uint8_t { planar, chain4, odd_even };
  // How a store reaches the planes, decided when the registers change.
  enum class StorePath : uint8_t {  // in this order, which the code compares
    one_plane_direct,  // unchained, one plane enabled, the CPU byte stored unchanged
    direct,            // unchained, the CPU byte stored unchanged in the enabled planes
    latches,           // unchained, the latches stored unchanged (Bit Mask 00h, or write mode 1)
    general,           // unchained, through rotation, set/reset, the logical function and the Bit Mask
    other,             // chain-4 or odd/even addressing, or the window unmapped
  };
  void choose_store_path() {
    const bool one = map_mask_ != 0 && (map_mask_ & (map_mask_ - 1)) == 0;
    store_path_ = pipeline_path_ == StorePath::direct && one ? StorePath::one_plane_direct : pipeline_path_;
    if (one) one_plane_ = planes_[__builtin_ctz(map_mask_)];
  }
  void write_any(uint16_t cpu_offset, uint8_t value);  // through the whole pipeline, any addressing
  uint8_t stored(int p, uint8_t value) const;  // the byte a store of value puts into plane p, unchained
  void load_latches(uint16_t off) {
    for (int p = 0; p < 4; ++p) latch_[p] = planes_[p][off];
  }

  uint8_t planes_[4][kPlaneSize];
  uint8_t latch_[4] = {};

  // Pipeline configuration, decoded from the registers.
  Addressing addressing_ = Addressing::planar;
  bool mapped_ = true;
  uint8_t map_mask_ = 0x0F;
  uint8_t write_mode_ = 0, read_mode_ = 0, rotate_ = 0, function_ = 0;
  uint8_t set_reset_ = 0, enable_set_reset_ = 0, bit_mask_ = 0xFF;
  uint8_t read_map_ = 0, color_compare_ = 0, color_dont_care_ = 0;
  StorePath pipeline_path_ = StorePath::direct;  // what the other registers give; the Map Mask may make direct one_plane_direct
  StorePath store_path_ = StorePath::direct;
  uint8_t* one_plane_ = nullptr;  // the plane of one_plane_direct
};

}  // namespace sim
