// The key table: the library's own keyboard interrupt handler on IRQ 1, in front of the BIOS's.
#include "keyboard/keyboard.h"

#include "keyboard/key_mode.h"
#include "platform/ports.h"

KeyboardState keyboard_state;
hw_isr previous_keyboard_handler;

namespace {

constexpr uint8_t kBreakBit = 0x80;

void clear_table() {
  KeyboardState& k = keyboard_state;
  for (int i = 0; i < 256; ++i) {
    k.down[i] = 0;
    k.presses[i] = 0;
    k.presses_taken[i] = 0;
  }
  k.extended = 0;
  k.pause_bytes = 0;
}

// An overrun (00h, FFh): the keyboard's buffer was full and it dropped the bytes that did not
// fit, the rest of a code begun before it and any break codes among them.
bool overrun(uint8_t byte) { return byte == 0x00 || byte == 0xFF; }
// The keyboard's answers to commands (FAh acknowledge, FEh resend): no key, and no part of one.
bool answer(uint8_t byte) { return byte == 0xFA || byte == 0xFE; }

}  // namespace

// The keyboard's byte stays in port 60h after this read, so the handler chained to reads it too.
void keyboard_interrupt_handler(void) {
  KeyboardState& k = keyboard_state;
  uint8_t byte = hw_in8(kKeyboardData);
  if (overrun(byte) || answer(byte)) {
    // A code cut short by the overrun is forgotten, or the next key would be taken for the
    // rest of it. Which keys came up among the lost bytes is not known: all are taken as up,
    // rather than one left held for good; a key still held comes back with its next repeat.
    k.extended = 0;
    k.pause_bytes = 0;
    if (overrun(byte))
      for (int i = 0; i < 256; ++i) k.down[i] = 0;
  } else if (k.pause_bytes != 0) {
    --k.pause_bytes;
  } else if (byte == 0xE1) {  // Pause: E1 1D 45, E1 9D C5, both on the press: no key of the table
    k.extended = 0;
    k.pause_bytes = 2;
  } else if (byte == 0xE0) {
    k.extended = MX_KEY_EXTENDED;
  } else {
    uint8_t key = static_cast<uint8_t>((byte & ~kBreakBit) | k.extended);
    k.extended = 0;
    // The keyboard wraps the grey keys in Shift codes of its own (E0 2A, E0 AA, E0 36, E0 B6):
    // no key was pressed there.
    bool fake_shift = key == (MX_KEY_EXTENDED | MX_KEY_LEFT_SHIFT) || key == (MX_KEY_EXTENDED | MX_KEY_RIGHT_SHIFT);
    if (fake_shift) {
    } else if (byte & kBreakBit) {
      k.down[key] = 0;
    } else {
      if (!k.down[key]) k.presses[key] = static_cast<uint8_t>(k.presses[key] + 1);  // not the repeats
      k.down[key] = 1;
    }
  }
  hw_chain_interrupt(previous_keyboard_handler);
}

void mx_key_install(void) {
  if (keyboard_state.installed) return;
  clear_table();
  hw_disable_interrupts();
  previous_keyboard_handler = hw_get_interrupt_vector(kKeyboardVector);
  keyboard_state.installed = 1;
  hw_set_interrupt_vector(kKeyboardVector, keyboard_interrupt_handler);
  hw_enable_interrupts();
}

void mx_key_remove(void) {
  if (!keyboard_state.installed) return;
  hw_disable_interrupts();
  hw_set_interrupt_vector(kKeyboardVector, previous_keyboard_handler);
  keyboard_state.installed = 0;
  hw_enable_interrupts();
  clear_table();
}

// In the key mode for games (game_keys.cpp) a look at the table also takes the BIOS's keystrokes.
void (*key_table_read_hook)(void);

int mx_key_down(uint8_t key) {
  if (key_table_read_hook != nullptr) key_table_read_hook();
  return keyboard_state.down[key];
}

// Only the handler counts presses and only this routine counts the ones taken, so neither needs
// the other held off.
int mx_key_pressed(uint8_t key) {
  if (key_table_read_hook != nullptr) key_table_read_hook();
  uint8_t counted = keyboard_state.presses[key];
  uint8_t n = static_cast<uint8_t>(counted - keyboard_state.presses_taken[key]);
  keyboard_state.presses_taken[key] = counted;
  return n;
}
