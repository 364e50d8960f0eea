// The 32-bit form's BREAKS: the break interrupts raised by hand in real mode through the
// extender, as DOS (INT 23h) and the BIOS (INT 1Bh) would raise them, and what the platform then
// reports; also the answer of the extender's critical-error handler (INT 24h). The same lines as
// the tiny-model form's (tests/dos/breaks_dos.cpp), held to the same text.
#include <stdio.h>

#include "keyboard/game_keys.h"
#include "keyboard/keyboard.h"
#include "platform/dos32/dos32.h"
#include "platform/dos32/real_mode.h"
#include "platform/hw.h"

namespace {

void say(const char* what, bool yes) {
  char line[64];
  int n = snprintf(line, sizeof line, "%s: %s\n", what, yes ? "yes" : "no");
  hw_write_stdout(line, static_cast<uint16_t>(n));
}

uint8_t raise(uint8_t vector) {
  RealModeRegs r{};
  dos32_real_interrupt(vector, r);
  return static_cast<uint8_t>(r.eax);
}

}  // namespace

int main(int, char**) {
  say("key waiting before", hw_key_waiting());
  raise(0x1B);
  say("key waiting after INT 1Bh", hw_key_waiting());
  // A program that polls with a peek must see it too, and go on seeing it until it is taken; a
  // flush takes it.
  uint16_t key = 0;
  bool seen = mx_peek_key(&key) == 1 && key == 0x2E03;
  say("a peek sees it as Ctrl-C (2E03h), twice", seen && mx_peek_key(&key) == 1 && key == 0x2E03);
  say("a flush takes it", mx_flush_keys() == 1 && mx_peek_key(&key) == 0 && !hw_key_waiting());
  // And a game in the key mode, which reads only the key table, ends on it too.
  mx_key_game_mode(1);
  bool before = mx_key_break() != 0;
  raise(0x1B);
  say("the key mode's break sees it", !before && mx_key_break() != 0 && !hw_key_waiting());
  mx_key_game_mode(0);
  mx_key_remove();
  raise(0x1B);
  dos_break_requested = 0;
  dos32_shared->break_requested = 0;
  say("key waiting after reset", hw_key_waiting());
  raise(0x23);
  say("key waiting after INT 23h", hw_key_waiting());
  say("reading it gives Ctrl-C (2E03h)", hw_bios_read_key() == 0x2E03);
  say("key waiting after reading it", hw_key_waiting());
  say("INT 24h fails the call (AL = 3)", raise(0x24) == 3);
  dos_break_requested = 0;
  return 0;
}
