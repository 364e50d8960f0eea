// The key mode for games, over the key table of keyboard/keyboard.h.
#pragma once

#include <stdint.h>

#include "keyboard/keyboard.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- The key mode for games ------------------------------------------------------------------
// A game reads the key table; the BIOS still buffers a keystroke for every key typed and every
// repeat of a key held, 15 at most. In the key mode the library takes them itself, each time the
// program reads the table (mx_key_down, mx_key_pressed) and in mx_key_break, so they never pile
// up, but for a Ctrl-C (a keystroke of character 03h, as DOS gives back one it took for its break
// handler too) or Ctrl-Break (0000h): those end the program through its own shutdown, so the
// key mode keeps them for mx_key_break to report.
typedef struct GameKeys {
  uint8_t on;              // 1 in the key mode
  uint8_t break_seen;      // 1 once a Ctrl-C or Ctrl-Break was taken: the program is to end
  uint16_t taken;          // keystrokes taken, modulo 65,536
} GameKeys;
extern GameKeys game_keys;

// Enters (on not 0) or leaves the key mode. Entering installs the key table (mx_key_install)
// and takes the keystrokes that wait.
void mx_key_game_mode(uint16_t on);
// Takes every keystroke that waits but a break, and reports one: 1 once a Ctrl-C or Ctrl-Break has
// been typed (the keystroke is taken; every later call says 1 too, until the key mode is entered
// again), else 0. A game's loop ends on it, as on its own keys, and runs its shutdown.
uint16_t mx_key_break(void);

#ifdef __cplusplus
}
#endif
