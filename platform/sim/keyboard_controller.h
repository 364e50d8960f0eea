// The keyboard and its controller (8042), as a program sees them: the data port 60h, the status
// port 64h and IRQ 1 when a byte arrives in the output buffer.
//
// The keyboard sends scan codes of set 1, as the controller translates them: the make code when
// a key goes down, make + 80h when it comes up, and an E0h byte before each code of an extended
// key (the grey cursor block, right Ctrl and Alt, keypad Enter and /). A key held down repeats its
// make code (typematic: after 500 ms, 10.9 times a second) until it comes up or another key goes
// down. While the output buffer is full the keyboard keeps its bytes in a buffer of its own, and
// the next one follows one byte time after the program has read port 60h: no byte is lost
// because the program was busy (only when the keyboard's own buffer overflows, and then it says
// so with an overrun code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/sim/clock.h"

namespace sim {

class KeyboardController {
 public:
  static constexpr Time kByteTime = 1'000'000'000;                        // 1 ms: 11 bits at about 11 kHz
  static constexpr Time kTypematicDelay = 500 * kPicosPerSecond / 1000;   // from the make to the first repeat
  static constexpr Time kTypematicPeriod = 10 * kPicosPerSecond / 109;    // 10.9 repeats a second
  static constexpr size_t kKeyboardBuffer = 16;                           // bytes the keyboard holds back
  static constexpr uint8_t kOverrun = 0xFF;                               // sent in place of bytes it had to drop
  static constexpr uint8_t kExtended = 0xE0;

  void reset();

  // The keyboard: key `code` (a set 1 make code, 01h-7Fh) goes down or up at `at`; extended keys
  // are sent with their E0h byte. Events may be given ahead of time and in any order: they
  // happen in the order of their times, and in the order given at the same time. A key already
  // down does not go down again, nor one that is up come up.
  void key(Time at, uint8_t code, bool extended, bool down);
  // A byte the keyboard sends at `at` as it is, behind those it holds (for bytes no key event
  // makes: the fake shifts around the grey keys, Pause's sequence, answers).
  void send_byte(Time at, uint8_t value) { send(value, at); }

  // Port 60h read: the output buffer (kept after the read, as the chip does); clears the
  // output-buffer-full bit, so the next byte may follow.
  uint8_t read_data(Time now);
  // Port 64h read: bit 0 output buffer full, bit 2 the system flag, bit 4 keyboard not inhibited.
  uint8_t status() const { return static_cast<uint8_t>(0x14 | (full_ ? 0x01 : 0x00)); }
  // Port 60h write: a command byte for the keyboard, answered with an acknowledgement (FAh), an
  // echo (EEh) or, for a reset, FAh and the self-test result AAh.
  void write_data(uint8_t value, Time now);

  // Time passing. The next moment anything happens (a scheduled key, a repeat, a byte arriving);
  // kNoEvent when nothing will.
  static constexpr Time kNoEvent = ~0ULL;
  Time next_event() const;
  // Brings everything up to `now`; true when a byte has arrived in the output buffer (a rising
  // edge on IRQ 1).
  bool advance(Time now);

  // ---- Inspection --------------------------------------------------------------------------
  bool output_full() const { return full_; }
  uint8_t output() const { return output_; }
  size_t bytes_waiting() const { return sent_.size(); }  // in the keyboard, behind the output buffer
  size_t keys_scheduled() const { return script_.size(); }
  bool held(uint8_t code, bool extended) const { return held_[index(code, extended)]; }
  uint64_t bytes_delivered() const { return delivered_; }

 private:
  struct Event {
    Time at;
    uint64_t order;  // ties keep the order given
    uint8_t code;
    bool extended;
    bool down;
  };
  struct Byte {
    Time queued;
    uint8_t value;
  };
  static size_t index(uint8_t code, bool extended) { return (code & 0x7F) | (extended ? 0x80 : 0); }
  Time delivery_time() const;
  void apply(const Event& e);
  void send_code(uint8_t code, bool extended, Time at);
  void send(uint8_t value, Time at);

  std::deque<Event> script_;   // sorted by (at, order)
  uint64_t next_order_ = 0;
  bool held_[256] = {};
  bool repeating_ = false;     // the typematic key and when it repeats next
  uint8_t repeat_code_ = 0;
  bool repeat_extended_ = false;
  Time repeat_at_ = 0;
  std::deque<Byte> sent_;      // the keyboard's own buffer
  bool overrun_ = false;
  Time ready_since_ = 0;       // when the output buffer was last emptied
  bool full_ = false;
  uint8_t output_ = 0;
  uint64_t delivered_ = 0;
};

}  // namespace sim
