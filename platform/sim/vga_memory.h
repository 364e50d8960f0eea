// Display memory: four 64 KB planes, four latches and the write/read pipeline that the
// sequencer and graphics controller configure. CPU offsets are offsets into the A000h window.
#pragma once

#include <cstdint>

#include "platform/sim/vga_registers.h"

namespace sim {

constexpr uint32_t kPlaneSize = 65536;

class VgaMemory {
 public:
  void reset();
  void configure(const VgaRegisters& r);  // after any sequencer, graphics or misc register change
  void set_map_mask(uint8_t value) { map_mask_ = value & 0x0F; }  // the one field a Map Mask write changes

  uint8_t read(uint16_t cpu_offset);                 // loads the latches
  void write(uint16_t cpu_offset, uint8_t value);
  void fill(uint16_t cpu_offset, uint8_t value, uint32_t n);  // n repeated byte stores upward

  uint8_t* plane(int p) { return planes_[p & 3]; }
  const uint8_t* plane(int p) const { return planes_[p & 3]; }
  uint8_t latch(int p) const { return latch_[p & 3]; }
  bool window_mapped() const { return mapped_; }

 private:
  enum class Addressing : uint8_t { planar, chain4, odd_even };
  void write_general(uint16_t off, uint8_t planes_enabled, uint8_t value);

  uint8_t planes_[4][kPlaneSize];
  uint8_t latch_[4] = {};

  // Pipeline configuration, decoded from the registers.
  Addressing addressing_ = Addressing::planar;
  bool mapped_ = true;
  uint8_t map_mask_ = 0x0F;
  uint8_t write_mode_ = 0, read_mode_ = 0, rotate_ = 0, function_ = 0;
  uint8_t set_reset_ = 0, enable_set_reset_ = 0, bit_mask_ = 0xFF;
  uint8_t read_map_ = 0, color_compare_ = 0, color_dont_care_ = 0;
  bool direct_ = true;       // write mode 0 that stores the CPU byte unchanged
  bool latch_store_ = false; // a write that stores the latches unchanged (Bit Mask 00h, or write mode 1)
};

}  // namespace sim
