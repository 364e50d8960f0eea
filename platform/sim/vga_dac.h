// The colour table: 256 entries of three 6-bit components, the write and read index with their
// three-step component counter, the PEL mask, and the 8-bit colours scan-out looks up.
#pragma once

#include <cstdint>

namespace sim {

class VgaDac {
 public:
  void reset();
  void write_index(uint8_t i) { write_index_ = i; write_step_ = 0; }  // 3C8h
  void read_index(uint8_t i) { read_index_ = i; read_step_ = 0; reading_ = true; }  // 3C7h
  void write_data(uint8_t v);   // 3C9h write: red, green, blue, then the index advances
  uint8_t read_data();          // 3C9h read
  void set_pel_mask(uint8_t m);
  void set_entry(uint8_t i, uint8_t r, uint8_t g, uint8_t b);

  uint8_t write_index_value() const { return write_index_; }
  uint8_t state() const { return reading_ ? 0x03 : 0x00; }  // 3C7h read
  uint8_t pel_mask() const { return pel_mask_; }
  const uint8_t* entry(uint8_t i) const { return entries_[i]; }
  uint32_t rgb(uint8_t index) const { return rgb_[index]; }  // the colour the monitor shows, PEL mask applied
  const uint32_t* rgb_table() const { return rgb_; }

  static uint8_t to8(uint8_t v6) { return static_cast<uint8_t>((v6 << 2) | (v6 >> 4)); }

 private:
  void refresh(uint8_t i);
  uint8_t entries_[256][3] = {};
  uint32_t rgb_[256] = {};
  uint8_t write_index_ = 0, write_step_ = 0, pending_[3] = {};
  uint8_t read_index_ = 0, read_step_ = 0;
  bool reading_ = false;
  uint8_t pel_mask_ = 0xFF;
};

}  // namespace sim
