#include "platform/sim/bios_keyboard.h"

namespace sim {

namespace {

// Characters of the main block by set 1 make code, without and with Shift; 0 for none.
constexpr char kNormal[0x3A] = {
    0,    0x1B, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 0x08, 0x09,  // 00-0F
    'q',  'w',  'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 0x0D, 0,   'a',  's',   // 10-1F
    'd',  'f',  'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0,  '\\', 'z', 'x', 'c',  'v',   // 20-2F
    'b',  'n',  'm', ',', '.', '/', 0,   '*', 0,   ' '};                                  // 30-39
constexpr char kShifted[0x3A] = {
    0,    0x1B, '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 0x08, 0,      // 00-0F
    'Q',  'W',  'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 0x0D, 0,   'A',  'S',   // 10-1F
    'D',  'F',  'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z', 'X', 'C',  'V',    // 20-2F
    'B',  'N',  'M', '<', '>', '?', 0,   '*', 0,   ' '};                                  // 30-39

// The keypad's digits and point with Num Lock, by make code 47h-53h (0 for - 5 and +, which
// keep their own characters).
constexpr char kKeypadDigits[13] = {'7', '8', '9', 0, '4', '5', '6', 0, '1', '2', '3', '0', '.'};

constexpr uint8_t kLeftShift = 0x2A, kRightShift = 0x36, kCtrl = 0x1D, kAlt = 0x38;
constexpr uint8_t kCapsKey = 0x3A, kNumKey = 0x45, kScrollKey = 0x46, kInsertKey = 0x52;

uint16_t word_of(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

// Ctrl with a key of the main block: the control characters.
bool ctrl_word(uint8_t code, uint16_t& word) {
  char c = code < sizeof kNormal ? kNormal[code] : 0;
  if (is_letter(c)) return word = word_of(code, static_cast<uint8_t>(c - 'a' + 1)), true;
  switch (code) {
    case 0x01: return word = word_of(code, 0x1B), true;
    case 0x03: return word = word_of(code, 0x00), true;  // Ctrl-2: NUL
    case 0x07: return word = word_of(code, 0x1E), true;  // Ctrl-6
    case 0x0C: return word = word_of(code, 0x1F), true;  // Ctrl--
    case 0x0E: return word = word_of(code, 0x7F), true;
    case 0x1A: return word = word_of(code, 0x1B), true;
    case 0x1B: return word = word_of(code, 0x1D), true;
    case 0x1C: return word = word_of(code, 0x0A), true;
    case 0x2B: return word = word_of(code, 0x1C), true;
    case 0x39: return word = word_of(code, 0x20), true;
    case 0x4B: return word = word_of(0x73, 0), true;  // Ctrl with the cursor block
    case 0x4D: return word = word_of(0x74, 0), true;
    case 0x4F: return word = word_of(0x75, 0), true;
    case 0x51: return word = word_of(0x76, 0), true;
    case 0x47: return word = word_of(0x77, 0), true;
    case 0x49: return word = word_of(0x84, 0), true;
    default: return false;
  }
}

// Alt with a key: the letters and digits give their scan code alone (the digits' own codes,
// 78h-83h, for 1 to = ).
bool alt_word(uint8_t code, uint16_t& word) {
  if (code >= 0x02 && code <= 0x0D) return word = word_of(static_cast<uint8_t>(0x76 + code), 0), true;
  char c = code < sizeof kNormal ? kNormal[code] : 0;
  if (is_letter(c)) return word = word_of(code, 0), true;
  return false;
}

// F1-F10 are 3Bh-44h, F11 and F12 57h and 58h; with Shift, Ctrl or Alt they move to their own
// scan codes.
bool function_word(uint8_t code, uint8_t flags, uint16_t& word) {
  int n;
  if (code >= 0x3B && code <= 0x44) {
    n = code - 0x3B;
  } else if (code == 0x57 || code == 0x58) {
    n = 10 + code - 0x57;
  } else {
    return false;
  }
  static constexpr uint8_t kBase[4][2] = {{0x3B, 0x85}, {0x54, 0x87}, {0x5E, 0x89}, {0x68, 0x8B}};
  int row = (flags & kShiftAlt) ? 3 : (flags & kShiftCtrl) ? 2 : (flags & (kShiftLeft | kShiftRight)) ? 1 : 0;
  uint8_t scan = n < 10 ? static_cast<uint8_t>(kBase[row][0] + n) : static_cast<uint8_t>(kBase[row][1] + n - 10);
  word = word_of(scan, 0);
  return true;
}

// A modifier or lock key: its flags change, and it gives no keystroke. False for other keys.
bool modifier(BiosKeyboardState& s, uint8_t code, bool up, bool extended) {
  auto set = [up](uint8_t& flags, uint8_t bit) { flags = up ? flags & ~bit : flags | bit; };
  switch (code) {
    case kLeftShift:
    case kRightShift:
      if (extended) return true;  // the keyboard's own fake shifts around the grey keys: not keys
      set(s.shift_flags, code == kLeftShift ? kShiftLeft : kShiftRight);
      return true;
    case kCtrl:
    case kAlt: {
      bool ctrl = code == kCtrl;
      if (extended) {
        set(s.right_flags, ctrl ? 0x04 : 0x08);
      } else {
        set(s.held_flags, ctrl ? 0x01 : 0x02);
      }
      bool either = ctrl ? (s.right_flags & 0x04) || (s.held_flags & 0x01) : (s.right_flags & 0x08) || (s.held_flags & 0x02);
      s.shift_flags = either ? s.shift_flags | (ctrl ? kShiftCtrl : kShiftAlt)
                             : s.shift_flags & ~(ctrl ? kShiftCtrl : kShiftAlt);
      return true;
    }
    case kCapsKey:
    case kNumKey:
    case kScrollKey: {
      if (code == kScrollKey && extended) return false;  // E0 46: Ctrl-Break's half of the Pause key
      uint8_t bit = code == kCapsKey ? kCapsLock : code == kNumKey ? kNumLock : kScrollLock;
      // A lock toggles once per press: repeats of a held key leave it.
      if (!up && !(s.held_flags & bit)) s.shift_flags ^= bit;
      set(s.held_flags, bit);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

BiosKeyAction bios_keyboard_byte(BiosKeyboardState& s, uint8_t byte, uint16_t& word) {
  // An overrun (00h, FFh) stands for bytes the keyboard dropped, the rest of a code begun before
  // it among them; an answer to a command (FAh, FEh) is no part of a code. Either way a code
  // under way is forgotten, or the next key would be taken for its rest.
  if (byte == 0x00 || byte == 0xFA || byte == 0xFE || byte == 0xFF) {
    s.right_flags &= ~0x02;
    s.pause_bytes = 0;
    return BiosKeyAction::none;
  }
  if (s.pause_bytes > 0) {
    --s.pause_bytes;
    return BiosKeyAction::none;
  }
  if (byte == 0xE1) {  // Pause: E1 1D 45 down, E1 9D C5 up; the BIOS's pause is not modelled
    s.right_flags &= ~0x02;
    s.pause_bytes = 2;
    return BiosKeyAction::none;
  }
  if (byte == 0xE0) {
    s.right_flags |= 0x02;
    return BiosKeyAction::none;
  }
  bool extended = (s.right_flags & 0x02) != 0;
  s.right_flags &= ~0x02;
  bool up = (byte & 0x80) != 0;
  uint8_t code = byte & 0x7F;
  // Ctrl with Scroll Lock (E0 46 from the Pause key, 46 on the old keyboards): Ctrl-Break.
  if (code == kScrollKey && !up && (s.shift_flags & kShiftCtrl)) return BiosKeyAction::ctrl_break;
  if (modifier(s, code, up, extended)) return BiosKeyAction::none;
  if (code == kInsertKey && !(s.shift_flags & (kShiftCtrl | kShiftAlt))) {
    if (!up && !(s.held_flags & kInsert)) s.shift_flags ^= kInsert;
    s.held_flags = up ? s.held_flags & ~kInsert : s.held_flags | kInsert;
  }
  if (up) return BiosKeyAction::none;

  uint8_t f = s.shift_flags;
  bool shift = (f & (kShiftLeft | kShiftRight)) != 0;
  if (extended) {
    if (code == 0x1C) return word = word_of(0x1C, (f & kShiftCtrl) ? 0x0A : 0x0D), BiosKeyAction::key;  // keypad Enter
    if (code == 0x35) return word = word_of(0x35, '/'), BiosKeyAction::key;                            // keypad /
    if (code >= 0x47 && code <= 0x53 && code != 0x4A && code != 0x4C && code != 0x4E) {
      if ((f & kShiftCtrl) && ctrl_word(code, word)) return BiosKeyAction::key;
      return word = word_of(code, 0), BiosKeyAction::key;  // the grey cursor block
    }
    return BiosKeyAction::none;  // Print Screen, the system keys
  }
  if (function_word(code, f, word)) return BiosKeyAction::key;
  if (f & kShiftAlt) return alt_word(code, word) ? BiosKeyAction::key : BiosKeyAction::none;
  if (f & kShiftCtrl) return ctrl_word(code, word) ? BiosKeyAction::key : BiosKeyAction::none;
  if (code >= 0x47 && code <= 0x53) {
    if (code == 0x4A) return word = word_of(code, '-'), BiosKeyAction::key;
    if (code == 0x4E) return word = word_of(code, '+'), BiosKeyAction::key;
    bool digits = ((f & kNumLock) != 0) != shift;
    char d = kKeypadDigits[code - 0x47];
    if (digits) return word = word_of(code, static_cast<uint8_t>(d)), BiosKeyAction::key;
    if (code == 0x4C) return BiosKeyAction::none;  // keypad 5 without Num Lock
    return word = word_of(code, 0), BiosKeyAction::key;
  }
  if (code >= sizeof kNormal) return BiosKeyAction::none;
  if (code == 0x0F && shift) return word = word_of(code, 0), BiosKeyAction::key;  // Shift-Tab
  char c = shift ? kShifted[code] : kNormal[code];
  if (c == 0) return BiosKeyAction::none;
  if ((f & kCapsLock) && is_letter(static_cast<char>(c | 0x20))) c = static_cast<char>(c ^ 0x20);
  word = word_of(code, static_cast<uint8_t>(c));
  return BiosKeyAction::key;
}

}  // namespace sim
