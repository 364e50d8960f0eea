// The key mode for games: the BIOS's keystrokes taken as they come, breaks kept for the program.
#include "keyboard/key_mode.h"
#include "keyboard/game_keys.h"

GameKeys game_keys;

namespace {

// A Ctrl-C (character 03h) or Ctrl-Break (0000h) keystroke.
inline bool is_break(uint16_t key) { return (key & 0xFF) == 0x03 || key == 0x0000; }

void key_mode_drain(void) {
  uint16_t key;
  while (hw_bios_peek_key(&key)) {
    hw_bios_read_key();
    game_keys.taken = static_cast<uint16_t>(game_keys.taken + 1);
    if (is_break(key)) game_keys.break_seen = 1;
  }
}

}  // namespace

void mx_key_game_mode(uint16_t on) {
  if (on == 0) {
    game_keys.on = 0;
    key_table_read_hook = nullptr;
    return;
  }
  mx_key_install();
  game_keys.break_seen = 0;
  game_keys.on = 1;
  key_table_read_hook = key_mode_drain;
  key_mode_drain();
}

uint16_t mx_key_break(void) {
  if (game_keys.on) key_mode_drain();
  return game_keys.break_seen;
}
