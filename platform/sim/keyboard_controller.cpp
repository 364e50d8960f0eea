/*
 * Turns scheduled key presses and releases into timed scan-code bytes and hands them over one at a
 * time. Events wait in script_, their bytes in sent_, and the delivered byte in output_. advance()
 * works through what is due up to the given time, and next_event() tells when there is next
 * something to do. A delivered byte must be taken with read_data() before another can arrive.
 */
#include "platform/sim/keyboard_controller.h"

#include <algorithm>

namespace sim {

void KeyboardController::reset() { *this = KeyboardController(); }

void KeyboardController::key(Time at, uint8_t code, bool extended, bool down) {
  Event e{at, next_order_++, static_cast<uint8_t>(code & 0x7F), extended, down};
  auto later = std::upper_bound(script_.begin(), script_.end(), e, [](const Event& a, const Event& b) {
    return a.at < b.at || (a.at == b.at && a.order < b.order);
  });
  script_.insert(later, e);
}

uint8_t KeyboardController::read_data(Time now) {
  if (full_) {
    full_ = false;
    ready_since_ = now;
  }
  return output_;
}

void KeyboardController::write_data(uint8_t value, Time now) {
  // The answer goes ahead of any key bytes still in the keyboard, as the keyboard sends it next.
  if (value == 0xEE) {
    sent_.push_front(Byte{now, 0xEE});
  } else if (value == 0xFF) {
    // Pushed in reverse: FAh goes in last and so comes out first, then AAh.
    sent_.push_front(Byte{now, 0xAA});
    sent_.push_front(Byte{now, 0xFA});
  } else {
    sent_.push_front(Byte{now, 0xFA});
  }
}

Time KeyboardController::delivery_time() const {
  if (full_ || sent_.empty()) return kNoEvent;
  // Timed from the later of queueing and the last read, so a byte held up by a full output still
  // takes a whole kByteTime after the read.
  return std::max(sent_.front().queued, ready_since_) + kByteTime;
}

Time KeyboardController::next_event() const {
  Time t = delivery_time();
  if (!script_.empty()) t = std::min(t, script_.front().at);
  if (repeating_) t = std::min(t, repeat_at_);
  return t;
}

bool KeyboardController::advance(Time now) {
  bool arrived = false;
  for (;;) {
    Time scheduled = script_.empty() ? kNoEvent : script_.front().at;
    Time repeat = repeating_ ? repeat_at_ : kNoEvent;
    Time delivery = delivery_time();
    Time t = std::min({scheduled, repeat, delivery});
    if (t == kNoEvent || t > now) break;
    // At equal times the script goes first, so a release due exactly at repeat_at_ stops the
    // repeat before it sends.
    if (scheduled == t) {
      Event e = script_.front();
      script_.pop_front();
      apply(e);
    } else if (repeat == t) {
      send_code(repeat_code_, repeat_extended_, t);
      repeat_at_ += kTypematicPeriod;
    } else {
      output_ = sent_.front().value;
      sent_.pop_front();
      // The overrun code brings the queue to kKeyboardBuffer bytes; one delivery leaves one too
      // many, and the second lets new bytes in again.
      if (sent_.size() < kKeyboardBuffer - 1) overrun_ = false;
      full_ = true;
      ++delivered_;
      arrived = true;
    }
  }
  return arrived;
}

void KeyboardController::apply(const Event& e) {
  bool& held = held_[index(e.code, e.extended)];
  // Pressing a held key or releasing one that is up sends nothing.
  if (held == e.down) return;
  held = e.down;
  if (e.down) {
    send_code(e.code, e.extended, e.at);
    repeating_ = true;  // the key pressed last is the one that repeats
    repeat_code_ = e.code;
    repeat_extended_ = e.extended;
    repeat_at_ = e.at + kTypematicDelay;
    return;
  }
  send_code(static_cast<uint8_t>(e.code | 0x80), e.extended, e.at);
  if (repeating_ && repeat_code_ == e.code && repeat_extended_ == e.extended) repeating_ = false;
}

void KeyboardController::send_code(uint8_t code, bool extended, Time at) {
  if (extended) send(kExtended, at);
  send(code, at);
}

void KeyboardController::send(uint8_t value, Time at) {
  if (overrun_) return;  // dropped: the overrun code already stands for it
  if (sent_.size() >= kKeyboardBuffer - 1) {
    sent_.push_back(Byte{at, kOverrun});
    overrun_ = true;
    return;
  }
  sent_.push_back(Byte{at, value});
}

}  // namespace sim
