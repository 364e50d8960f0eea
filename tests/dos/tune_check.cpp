// A tune on the speaker, for the sound's checks: waits for a key (or, given a number, that many
// milliseconds), then plays notes in the
// background from the retrace timer (C, E, G with rests between), a tone of its own timed by the
// fine clock, and, with the timer removed, a note played before the call returns; then ends.
// On the virtual PC the runner's WAV holds it (tests/host/runner_sound_test.cpp); in DOSBox its
// wave capture (tests/dos/run_dosbox.sh), and the two are held to each other.
#include <stdint.h>
#include <stdio.h>

#include "mx.h"

namespace {

const SpeakerNote kTune[] = {{523, 150}, {0, 100}, {659, 150}, {0, 100}, {784, 300}};
const SpeakerNote kLast[] = {{440, 200}};

void wait_ms(uint32_t ms) {
  const uint32_t start = mx_clock_ms();
  while (mx_clock_ms() - start < ms) mx_wait_retrace();
}

}  // namespace

int main(int argc, char** argv) {
  hw_bios_set_mode(0x13);
  for (int i = 0; i < 8; ++i) mx_wait_retrace();  // DOSBox takes new timings a frame or two late
  mx_vsync_install(1);
  mx_clock_start();
  uint32_t wait = 0;
  for (const char* p = argc > 1 ? argv[1] : ""; *p >= '0' && *p <= '9'; ++p) wait = wait * 10 + static_cast<uint32_t>(*p - '0');
  if (wait > 0) {
    wait_ms(wait);
  } else {
    mx_read_key();
  }
  wait_ms(200);
  mx_play_notes(kTune, sizeof kTune / sizeof kTune[0]);
  while (!mx_notes_done()) hw_pause();
  wait_ms(200);
  mx_tone(1047);
  wait_ms(200);
  mx_silence();
  wait_ms(200);
  mx_vsync_remove();
  mx_play_notes(kLast, 1);
  wait_ms(300);
  hw_bios_set_mode(0x03);
  printf("tune played\n");
  return 0;
}
