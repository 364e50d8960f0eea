// Raises the break interrupts by hand, as DOS (INT 23h, on a Ctrl-C it finds during a call) and the
// BIOS (INT 1Bh, on Ctrl-Break) would, and prints what the platform then reports; also the answer
// of its critical-error handler (INT 24h). DOSBox 0.74 raises neither break interrupt itself: a
// Ctrl-C reaches a program there only as a waiting key.
#include <stdio.h>

#include "platform/dos/dos.h"
#include "keyboard/game_keys.h"
#include "keyboard/keyboard.h"
#include "platform/hw.h"

namespace {

void say(const char* what, bool yes) {
  char line[64];
  int n = snprintf(line, sizeof line, "%s: %s\n", what, yes ? "yes" : "no");
  hw_write_stdout(line, static_cast<uint16_t>(n));
}

}  // namespace

int main(int, char**) {
  say("key waiting before", hw_key_waiting());
  asm volatile("int $0x1B" : : : "memory");
  say("key waiting after INT 1Bh", hw_key_waiting());
  // A program that polls with a peek, as the examples do, must see it too, and go on seeing it
  // until it is taken; a flush takes it.
  uint16_t key = 0;
  bool seen = mx_peek_key(&key) == 1 && key == 0x2E03;
  say("a peek sees it as Ctrl-C (2E03h), twice", seen && mx_peek_key(&key) == 1 && key == 0x2E03);
  say("a flush takes it", mx_flush_keys() == 1 && mx_peek_key(&key) == 0 && !hw_key_waiting());
  // And a game in the key mode, which reads only the key table, ends on it too.
  mx_key_game_mode(1);
  bool before = mx_key_break() != 0;
  asm volatile("int $0x1B" : : : "memory");
  say("the key mode's break sees it", !before && mx_key_break() != 0 && !hw_key_waiting());
  mx_key_game_mode(0);
  mx_key_remove();
  asm volatile("int $0x1B" : : : "memory");
  dos_break_requested = 0;
  say("key waiting after reset", hw_key_waiting());
  asm volatile("int $0x23" : : : "memory");
  say("key waiting after INT 23h", hw_key_waiting());
  // DOS took the Ctrl-C out of the buffer for its handler: reading the key must not wait for ever.
  say("reading it gives Ctrl-C (2E03h)", hw_bios_read_key() == 0x2E03);
  say("key waiting after reading it", hw_key_waiting());
  uint32_t ax = 0;
  asm volatile("int $0x24" : "+a"(ax) : : "memory");
  say("INT 24h fails the call (AL = 3)", (ax & 0xFF) == 3);
  dos_break_requested = 0;
  return 0;
}
