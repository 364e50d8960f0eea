#include "platform/sim/vga_memory.h"

#include <cstring>

namespace sim {

void VgaMemory::reset() {
  std::memset(planes_, 0, sizeof planes_);
  std::memset(latch_, 0, sizeof latch_);
}

void VgaMemory::configure(const VgaRegisters& r) {
  if (r.chain4()) {
    addressing_ = Addressing::chain4;
  } else if (r.odd_even()) {
    addressing_ = Addressing::odd_even;
  } else {
    addressing_ = Addressing::planar;
  }
  mapped_ = r.memory_map() <= 1;  // B0000h and B8000h maps leave the A000h window empty
  map_mask_ = r.map_mask();
  write_mode_ = r.write_mode();
  read_mode_ = r.read_mode();
  rotate_ = r.rotate_count();
  function_ = r.logic_function();
  set_reset_ = r.set_reset();
  enable_set_reset_ = r.enable_set_reset();
  bit_mask_ = r.bit_mask();
  read_map_ = r.read_map_select();
  color_compare_ = r.color_compare();
  color_dont_care_ = r.color_dont_care();
  direct_ = write_mode_ == 0 && rotate_ == 0 && enable_set_reset_ == 0 && function_ == 0 && bit_mask_ == 0xFF;
  latch_store_ = (write_mode_ == 0 && bit_mask_ == 0x00) || write_mode_ == 1;
}

uint8_t VgaMemory::read(uint16_t a) {
  if (!mapped_) return 0xFF;  // nothing answers on the bus
  uint16_t off = a;
  uint8_t plane = read_map_;
  if (addressing_ == Addressing::chain4) {
    off = a & 0xFFFC;
    plane = a & 3;
  } else if (addressing_ == Addressing::odd_even) {
    off = a & 0xFFFE;
    plane = (read_map_ & 2) | (a & 1);
  }
  for (int p = 0; p < 4; ++p) latch_[p] = planes_[p][off];
  if (read_mode_ == 0) return latch_[plane];
  // Read mode 1: a bit is 1 where every plane that matters matches the colour compare value.
  uint8_t result = 0xFF;
  for (int p = 0; p < 4; ++p) {
    if (!(color_dont_care_ & (1 << p))) continue;
    uint8_t want = (color_compare_ >> p) & 1 ? 0xFF : 0x00;
    result &= static_cast<uint8_t>(~(latch_[p] ^ want));
  }
  return result;
}

static inline uint8_t apply_function(uint8_t data, uint8_t latch, uint8_t function) {
  switch (function) {
    case 1: return data & latch;
    case 2: return data | latch;
    case 3: return data ^ latch;
    default: return data;
  }
}

void VgaMemory::write_general(uint16_t off, uint8_t planes_enabled, uint8_t value) {
  uint8_t rotated = static_cast<uint8_t>((value >> rotate_) | (value << ((8 - rotate_) & 7)));
  for (int p = 0; p < 4; ++p) {
    if (!(planes_enabled & (1 << p))) continue;
    uint8_t latch = latch_[p];
    uint8_t sr = (set_reset_ >> p) & 1 ? 0xFF : 0x00;
    uint8_t d;
    uint8_t mask = bit_mask_;
    switch (write_mode_) {
      case 0: d = (enable_set_reset_ >> p) & 1 ? sr : rotated; break;
      case 1: planes_[p][off] = latch; continue;
      case 2: d = (value >> p) & 1 ? 0xFF : 0x00; break;
      default: d = sr; mask = rotated & bit_mask_; break;
    }
    d = apply_function(d, latch, function_);
    planes_[p][off] = static_cast<uint8_t>((d & mask) | (latch & ~mask));
  }
}

void VgaMemory::write(uint16_t a, uint8_t value) {
  if (!mapped_) return;
  uint16_t off = a;
  uint8_t enabled = map_mask_;
  if (addressing_ == Addressing::chain4) {
    off = a & 0xFFFC;
    enabled &= static_cast<uint8_t>(1u << (a & 3));
  } else if (addressing_ == Addressing::odd_even) {
    off = a & 0xFFFE;
    enabled &= (a & 1) ? 0x0A : 0x05;
  }
  if (direct_) {
    if (enabled & 1) planes_[0][off] = value;
    if (enabled & 2) planes_[1][off] = value;
    if (enabled & 4) planes_[2][off] = value;
    if (enabled & 8) planes_[3][off] = value;
  } else if (latch_store_) {
    for (int p = 0; p < 4; ++p)
      if (enabled & (1 << p)) planes_[p][off] = latch_[p];
  } else {
    write_general(off, enabled, value);
  }
}

void VgaMemory::fill(uint16_t a, uint8_t value, uint32_t n) {
  if (!mapped_ || n == 0) return;
  if (addressing_ == Addressing::planar && (direct_ || latch_store_)) {
    // The common case: the same byte (or the latches) into every enabled plane, wrapping at 64 KB.
    while (n > 0) {
      uint32_t run = kPlaneSize - a;
      if (run > n) run = n;
      for (int p = 0; p < 4; ++p) {
        if (map_mask_ & (1 << p)) std::memset(&planes_[p][a], direct_ ? value : latch_[p], run);
      }
      n -= run;
      a = static_cast<uint16_t>(a + run);
    }
    return;
  }
  for (uint32_t i = 0; i < n; ++i) write(static_cast<uint16_t>(a + i), value);
}

}  // namespace sim
