// The BIOS's keyboard interrupt (INT 09h) without its port access and end of interrupt: one byte
// from port 60h becomes the shift flags of the data area and, for a key that gives a keystroke,
// the key word the BIOS buffers (scan code in the high byte, the character of the US layout in
// the low byte, 0 for keys without one), as INT 16h AH=00h hands it out.
#pragma once

#include <cstdint>

namespace sim {

// Shift flags at 0040:0017, as INT 16h AH=02h returns them.
constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kShiftCtrl = 0x04;
constexpr uint8_t kShiftAlt = 0x08;
constexpr uint8_t kScrollLock = 0x10;
constexpr uint8_t kNumLock = 0x20;
constexpr uint8_t kCapsLock = 0x40;
constexpr uint8_t kInsert = 0x80;

struct BiosKeyboardState {
  uint8_t shift_flags = 0;  // 0040:0017
  uint8_t held_flags = 0;   // 0040:0018: left Ctrl 01h, left Alt 02h, and the lock keys held (10h-80h)
  uint8_t right_flags = 0;  // 0040:0096: right Ctrl 04h, right Alt 08h, the last byte was E0h 02h
  uint8_t pause_bytes = 0;  // bytes of a Pause key's E1h sequence still to come
};

enum class BiosKeyAction { none, key, ctrl_break };

// The BIOS's work for one byte. For `key`, `word` is the keystroke to buffer; for `ctrl_break`
// the buffer is emptied and 0000h put in it (INT 1Bh is not modelled).
BiosKeyAction bios_keyboard_byte(BiosKeyboardState& state, uint8_t byte, uint16_t& word);

}  // namespace sim
