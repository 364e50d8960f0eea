// The BIOS keyboard buffer, filled by its keyboard interrupt handler: 15 keys, first in, first out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

class Keyboard {
 public:
  static constexpr size_t kCapacity = 15;  // the BIOS ring of 16 words keeps one slot free

  void reset() { head_ = count_ = 0; }
  bool push(uint16_t key) {  // scan code in the high byte, character in the low byte
    if (count_ == kCapacity) return false;  // a full buffer drops the key (the BIOS beeps)
    keys_[(head_ + count_) % kCapacity] = key;
    ++count_;
    return true;
  }
  bool waiting() const { return count_ > 0; }
  size_t count() const { return count_; }
  bool peek(uint16_t& key) const {
    if (count_ == 0) return false;
    key = keys_[head_];
    return true;
  }
  bool pop(uint16_t& key) {
    if (count_ == 0) return false;
    key = keys_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return true;
  }

 private:
  uint16_t keys_[kCapacity] = {};
  size_t head_ = 0, count_ = 0;
};

}  // namespace sim
