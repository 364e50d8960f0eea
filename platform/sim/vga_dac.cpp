/*
 * Keeps rgb_ in step with the 6-bit entries as seen through the PEL mask: a change to either
 * recomputes the affected colours, so lookups need no masking.
 */
#include "platform/sim/vga_dac.h"

namespace sim {

void VgaDac::reset() {
  *this = VgaDac();
  // The fresh object's rgb_ is all zero, alpha included; this makes it opaque black.
  for (int i = 0; i < 256; ++i) refresh(static_cast<uint8_t>(i));
}

void VgaDac::write_data(uint8_t v) {
  pending_[write_step_] = v & 0x3F;
  reading_ = false;
  if (++write_step_ == 3) {
    // Until the third component arrives, the old entry stays whole.
    set_entry(write_index_, pending_[0], pending_[1], pending_[2]);
    write_step_ = 0;
    ++write_index_;
  }
}

uint8_t VgaDac::read_data() {
  uint8_t v = entries_[read_index_][read_step_];
  if (++read_step_ == 3) {
    read_step_ = 0;
    ++read_index_;
  }
  return v;
}

void VgaDac::set_entry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) {
  entries_[i][0] = r & 0x3F;
  entries_[i][1] = g & 0x3F;
  entries_[i][2] = b & 0x3F;
  if (pel_mask_ == 0xFF) {
    refresh(i);
    return;
  }
  // Several indices can show entry i: under mask 0Fh, entry 03h refreshes 03h, 13h up to F3h,
  // entry 13h none.
  for (int k = 0; k < 256; ++k) {
    if ((k & pel_mask_) == i) refresh(static_cast<uint8_t>(k));
  }
}

void VgaDac::set_pel_mask(uint8_t m) {
  pel_mask_ = m;
  for (int k = 0; k < 256; ++k) refresh(static_cast<uint8_t>(k));
}

void VgaDac::refresh(uint8_t k) {
  const uint8_t* e = entries_[k & pel_mask_];
  rgb_[k] = 0xFF000000u | static_cast<uint32_t>(to8(e[0])) << 16 | static_cast<uint32_t>(to8(e[1])) << 8 | to8(e[2]);
}

}  // namespace sim
