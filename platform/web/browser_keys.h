// The keys of a browser's keyboard events on the PC keyboard: the physical key a KeyboardEvent
// names by its `code` ("KeyA", "ArrowLeft", ...) as the set 1 make code that key sends.
#pragma once

#include <cstdint>
#include <span>

namespace web {

struct PcKey {
  uint8_t make;   // set 1 make code, 01h-7Fh
  bool extended;  // sent after an E0h byte (the grey keys, right Ctrl and Alt, keypad Enter and /)
};

// False for a code the PC keyboard has no key for (media keys, browser keys, Pause and Print
// Screen, whose byte sequences are not one make code).
bool pc_key_of_browser_code(const char* code, PcKey& key);

// Every code that has a key, with its key.
struct BrowserKey {
  const char* code;
  PcKey key;
};
std::span<const BrowserKey> browser_key_table();

}  // namespace web
