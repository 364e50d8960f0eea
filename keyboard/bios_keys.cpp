// The BIOS's keystrokes, for programs: INT 16h through the platform operations.
#include "keyboard/keyboard.h"

uint16_t mx_read_key(void) { return hw_bios_read_key(); }

int mx_peek_key(uint16_t* key) { return hw_bios_peek_key(key) ? 1 : 0; }

uint8_t mx_shift_state(void) { return hw_bios_shift_state(); }

uint16_t mx_flush_keys(void) {
  uint16_t n = 0;
  uint16_t key;
  while (hw_bios_peek_key(&key)) {
    hw_bios_read_key();
    ++n;
  }
  return n;
}
