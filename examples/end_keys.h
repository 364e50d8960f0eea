// The keystrokes that end an example: Escape, Ctrl-C (which is also what DOS gives back for a
// Ctrl-C or Ctrl-Break it took for its break handler) and Ctrl-Break as the BIOS gives it, 0000h.
#pragma once

#include "mx.h"

static inline int is_end_key(uint16_t key) { return key >> 8 == MX_KEY_ESCAPE || (key & 0xFF) == 3 || key == 0; }

// Takes every keystroke that waits; 1 when one of them ends the example. The others are only
// taken, so that the BIOS's buffer does not fill while the arrow keys are held.
static inline int end_requested(void) {
  uint16_t key;
  while (mx_peek_key(&key))
    if (is_end_key(mx_read_key())) return 1;
  return 0;
}
