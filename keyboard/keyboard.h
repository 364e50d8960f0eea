// Keyboard input for programs that need more than "a key waits": the BIOS's keystrokes, and a
// table of the keys held down, kept by a keyboard interrupt handler of the library's own.
//
// Keys are named by their scan code (the make code of scan code set 1, as port 60h gives it),
// with 80h added for the extended keys the keyboard sends after an E0h byte (the grey cursor
// block, right Ctrl and Alt, keypad Enter and /): MX_KEY_UP is E0h 48h, MX_KEY_PAD_8 is 48h.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- The BIOS's keystrokes (INT 16h) -----------------------------------------------------------
// A keystroke is a 16-bit word: the scan code in the high byte, the character in the low byte
// (0 for keys without one: cursor keys, function keys, Alt with a letter). Ctrl-Break gives 0000h.

// Waits until a keystroke is buffered and takes it (INT 16h AH=00h). Interrupts are enabled
// while it waits. On DOS a Ctrl-C or Ctrl-Break that DOS or the BIOS took for the break handler
// comes back as the Ctrl-C keystroke 2E03h, after the keystrokes buffered before it.
uint16_t mx_read_key(void);
// Whether a keystroke waits (INT 16h AH=01h): 1, with the keystroke in *key (not null), which
// stays buffered; 0 when none waits, *key unchanged. On DOS a break taken for the break handler
// waits as 2E03h until mx_read_key or mx_flush_keys takes it.
int mx_peek_key(uint16_t* key);
// The BIOS's shift flags (INT 16h AH=02h): MX_SHIFT_RIGHT ... MX_INSERT_ON below.
uint8_t mx_shift_state(void);
// Takes every keystroke that waits, so that a program that reads the key table instead does not
// let the BIOS buffer (15 keystrokes) fill up. Returns how many it took.
uint16_t mx_flush_keys(void);

enum {
  MX_SHIFT_RIGHT = 0x01,
  MX_SHIFT_LEFT = 0x02,
  MX_SHIFT_CTRL = 0x04,   // either Ctrl key
  MX_SHIFT_ALT = 0x08,    // either Alt key
  MX_SCROLL_LOCK_ON = 0x10,
  MX_NUM_LOCK_ON = 0x20,
  MX_CAPS_LOCK_ON = 0x40,
  MX_INSERT_ON = 0x80,
};

// ---- The key table ------------------------------------------------------------------------------
// While installed, the library's handler on IRQ 1 (vector 09h) reads each byte from port 60h:
// a make code marks its key down and counts a press (not for the keyboard's repeats of a held
// key), a break code marks it up, E0h names the next code extended. An overrun (00h, FFh: bytes
// dropped by the keyboard, break codes among them) marks every key up and, like an answer to a
// command (FAh, FEh), ends a code it cut short. Then it passes the interrupt
// on to the handler that was there before, so the BIOS still buffers keystrokes and Ctrl-C and
// Ctrl-Break still work; the BIOS buffer fills as before (see mx_flush_keys).
typedef struct KeyboardState {
  uint8_t installed;                // 1 while the handler is on vector 09h
  volatile uint8_t down[256];       // 1 while the key is held, by key number
  volatile uint8_t presses[256];    // presses counted by the handler, modulo 256
  uint8_t presses_taken[256];       // presses already reported by mx_key_pressed
  uint8_t extended;                 // the handler's: 80h after an E0h byte, for the code that follows
  uint8_t pause_bytes;              // the handler's: bytes of the Pause key's E1h sequence still to come
} KeyboardState;
extern KeyboardState keyboard_state;
extern hw_isr previous_keyboard_handler;

// Hooks IRQ 1: the table starts with every key up. A second call changes nothing.
void mx_key_install(void);
// Gives vector 09h back to the handler found at installation; the table is cleared. Nothing when
// not installed. On DOS, the program's exit, Ctrl-Break ending it and a divide error give the
// vector back as well, as they do the retrace timer's.
void mx_key_remove(void);
// 1 while `key` is held down (0 when the table is not installed). Only a read of the table: on
// the virtual PC, where time passes only in platform operations, a loop waiting on it (or on
// mx_key_pressed) calls hw_pause() too, or it never sees the interrupt.
int mx_key_down(uint8_t key);
// The number of times `key` went down since the last call for it (0 to 255): a key tapped
// between two looks is not missed, however short the tap.
int mx_key_pressed(uint8_t key);
void keyboard_interrupt_handler(void);

// ---- Key numbers --------------------------------------------------------------------------------
enum {
  MX_KEY_ESCAPE = 0x01,
  MX_KEY_1 = 0x02,  // 1 to 9, then 0: 02h to 0Bh
  MX_KEY_0 = 0x0B,
  MX_KEY_MINUS = 0x0C,
  MX_KEY_EQUALS = 0x0D,
  MX_KEY_BACKSPACE = 0x0E,
  MX_KEY_TAB = 0x0F,
  MX_KEY_Q = 0x10, MX_KEY_W = 0x11, MX_KEY_E = 0x12, MX_KEY_R = 0x13, MX_KEY_T = 0x14,
  MX_KEY_Y = 0x15, MX_KEY_U = 0x16, MX_KEY_I = 0x17, MX_KEY_O = 0x18, MX_KEY_P = 0x19,
  MX_KEY_LEFT_BRACKET = 0x1A, MX_KEY_RIGHT_BRACKET = 0x1B,
  MX_KEY_ENTER = 0x1C,
  MX_KEY_LEFT_CTRL = 0x1D,
  MX_KEY_A = 0x1E, MX_KEY_S = 0x1F, MX_KEY_D = 0x20, MX_KEY_F = 0x21, MX_KEY_G = 0x22,
  MX_KEY_H = 0x23, MX_KEY_J = 0x24, MX_KEY_K = 0x25, MX_KEY_L = 0x26,
  MX_KEY_SEMICOLON = 0x27, MX_KEY_APOSTROPHE = 0x28, MX_KEY_GRAVE = 0x29,
  MX_KEY_LEFT_SHIFT = 0x2A,
  MX_KEY_BACKSLASH = 0x2B,
  MX_KEY_Z = 0x2C, MX_KEY_X = 0x2D, MX_KEY_C = 0x2E, MX_KEY_V = 0x2F, MX_KEY_B = 0x30,
  MX_KEY_N = 0x31, MX_KEY_M = 0x32,
  MX_KEY_COMMA = 0x33, MX_KEY_PERIOD = 0x34, MX_KEY_SLASH = 0x35,
  MX_KEY_RIGHT_SHIFT = 0x36,
  MX_KEY_PAD_STAR = 0x37,
  MX_KEY_LEFT_ALT = 0x38,
  MX_KEY_SPACE = 0x39,
  MX_KEY_CAPS_LOCK = 0x3A,
  MX_KEY_F1 = 0x3B,  // F1 to F10: 3Bh to 44h
  MX_KEY_F10 = 0x44,
  MX_KEY_NUM_LOCK = 0x45,
  MX_KEY_SCROLL_LOCK = 0x46,
  MX_KEY_PAD_7 = 0x47, MX_KEY_PAD_8 = 0x48, MX_KEY_PAD_9 = 0x49, MX_KEY_PAD_MINUS = 0x4A,
  MX_KEY_PAD_4 = 0x4B, MX_KEY_PAD_5 = 0x4C, MX_KEY_PAD_6 = 0x4D, MX_KEY_PAD_PLUS = 0x4E,
  MX_KEY_PAD_1 = 0x4F, MX_KEY_PAD_2 = 0x50, MX_KEY_PAD_3 = 0x51,
  MX_KEY_PAD_0 = 0x52, MX_KEY_PAD_PERIOD = 0x53,
  MX_KEY_F11 = 0x57, MX_KEY_F12 = 0x58,
  MX_KEY_EXTENDED = 0x80,  // added to the code that follows an E0h byte
  MX_KEY_PAD_ENTER = 0x80 | 0x1C,
  MX_KEY_RIGHT_CTRL = 0x80 | 0x1D,
  MX_KEY_PAD_SLASH = 0x80 | 0x35,
  MX_KEY_RIGHT_ALT = 0x80 | 0x38,
  MX_KEY_HOME = 0x80 | 0x47,
  MX_KEY_UP = 0x80 | 0x48,
  MX_KEY_PAGE_UP = 0x80 | 0x49,
  MX_KEY_LEFT = 0x80 | 0x4B,
  MX_KEY_RIGHT = 0x80 | 0x4D,
  MX_KEY_END = 0x80 | 0x4F,
  MX_KEY_DOWN = 0x80 | 0x50,
  MX_KEY_PAGE_DOWN = 0x80 | 0x51,
  MX_KEY_INSERT = 0x80 | 0x52,
  MX_KEY_DELETE = 0x80 | 0x53,
};

#ifdef __cplusplus
}
#endif
