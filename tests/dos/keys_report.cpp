// The key table and the BIOS's keystrokes as keys are typed, one line each, on either PC: with
// the retrace timer installed too (on DOS both interrupt entries in use), each change of the
// table is printed as "down XX" or "up XX" (the key number), each keystroke taken from the BIOS
// as "key XXXX". It ends at the Escape keystroke, at a Ctrl-C or Ctrl-Break that DOS took for
// its break handler ("break"), or after a minute ("no Escape"); then, once Escape is up again,
// "presses XX N" for every key pressed.
#include "tests/dos/keys_report.h"

#include <stdio.h>

#include "keyboard/keyboard.h"
#include "vsync/vsync.h"

namespace {

void say(const char* format, unsigned a, unsigned b = 0) {
  char line[40];
  int n = snprintf(line, sizeof line, format, a, b);
  if (n > 0) hw_write_stdout(line, static_cast<uint16_t>(n));
}

uint8_t shown[256];

void show_changes() {
  for (int k = 0; k < 256; ++k) {
    uint8_t d = static_cast<uint8_t>(mx_key_down(static_cast<uint8_t>(k)));
    if (d == shown[k]) continue;
    shown[k] = d;
    say(d ? "down %02X\n" : "up %02X\n", static_cast<unsigned>(k));
  }
}

}  // namespace

int keys_report(bool (*break_requested)(void)) {
  for (uint8_t& s : shown) s = 0;
  mx_vsync_install(1);
  mx_key_install();
  uint32_t minute = 60u * static_cast<uint32_t>(retraces_per_second > 0 ? retraces_per_second : 70);
  bool escape = false;
  while (!escape) {
    show_changes();
    uint16_t key;
    if (mx_peek_key(&key)) {
      key = mx_read_key();
      say("key %04X\n", key);
      escape = key == 0x011B;
    } else if (break_requested && break_requested()) {
      say("break\n", 0);
      break;
    } else if (retrace_count > minute) {
      say("no Escape\n", 0);
      break;
    }
    hw_pause();
  }
  // The Escape keystroke can be taken in the same look as the make that buffered it, after the
  // table was shown: show that make before waiting for the break.
  show_changes();
  uint32_t second = retrace_count + 70;
  while (mx_key_down(MX_KEY_ESCAPE) && retrace_count < second) hw_pause();
  show_changes();
  for (int k = 0; k < 256; ++k) {
    int n = mx_key_pressed(static_cast<uint8_t>(k));
    if (n) say("presses %02X %u\n", static_cast<unsigned>(k), static_cast<unsigned>(n));
  }
  mx_key_remove();
  mx_vsync_remove();
  return 0;
}
