// The fuzzer's bytes read front to back as the arguments of library calls: little-endian
// integers, zero once the input is used up, so any input is a complete program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mxfuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  // A value in lo .. hi (inclusive), from as few bytes as the range needs.
  int range(int lo, int hi) {
    unsigned span = static_cast<unsigned>(hi - lo) + 1u;
    unsigned v = span <= 256u ? u8() : u16();
    return lo + static_cast<int>(v % span);
  }
  bool flag() { return u8() & 1; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace mxfuzz
