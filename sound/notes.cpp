// Notes in the background: the retrace interrupt calls note_step once a retrace, which counts the
// frame's timer ticks off the note playing and moves to the next note at the retrace nearest its
// end. The rest of a note (early or late by up to half a frame) is carried into the next one,
// so the sequence keeps its length.
#include "platform/hw.h"
#include "platform/ports.h"
#include "sound/sound.h"
#include "sound/speaker_ports.h"
#include "vsync/fine_clock.h"
#include "vsync/vsync.h"

NotePlayer note_player;

namespace {

uint16_t latch_channel0(void) {
  hw_out8(kPitCommand, kPitLatchChannel0);
  const uint8_t lo = hw_in8(kPitChannel0);
  const uint8_t hi = hw_in8(kPitChannel0);
  return static_cast<uint16_t>(lo | hi << 8);
}

int32_t note_ticks(const SpeakerNote& n) { return static_cast<int32_t>(static_cast<uint32_t>(n.ms) * 1193182u / 1000u); }

// The next note from note_player.next on sounds, or, after the last, silence; interrupts disabled.
void start_note(void) {
  NotePlayer& p = note_player;
  if (p.next >= p.count) {
    speaker_quiet();
    p.playing = 0;
    vsync_sound_routine = nullptr;
    return;
  }
  const SpeakerNote& n = p.notes[p.next];
  speaker_sound(n.hz);
  p.ticks_left += note_ticks(n);
}

// From the retrace interrupt, interrupts disabled: one frame of the note playing has passed.
void note_step(void) {
  NotePlayer& p = note_player;
  p.ticks_left -= ticks_per_retrace;
  // Due within half a frame: the next note begins now rather than a frame late.
  while (p.playing && p.ticks_left <= static_cast<int32_t>(ticks_per_retrace / 2)) {
    p.next = static_cast<uint16_t>(p.next + 1);
    start_note();
  }
}

}  // namespace

void mx_play_notes(const SpeakerNote* notes, uint16_t count) {
  mx_notes_stop();
  if (count == 0) return;
  NotePlayer& p = note_player;
  if (vsync_installed != 1) {
    // No retrace interrupt: the notes play here, timed by the fine clock.
    for (uint16_t i = 0; i < count; ++i) {
      hw_disable_interrupts();
      speaker_sound(notes[i].hz);
      hw_enable_interrupts();
      // Each reading is a few port accesses: the wait polls the clock itself, where a pause would
      // sleep until the next interrupt, up to 55 ms away.
      const uint32_t start = mx_clock_us();
      while (mx_clock_us() - start < static_cast<uint32_t>(notes[i].ms) * 1000u) {
      }
    }
    hw_disable_interrupts();
    speaker_quiet();
    hw_enable_interrupts();
    return;
  }
  hw_disable_interrupts();
  p.notes = notes;
  p.count = count;
  p.next = 0;
  // The first step comes with the next interrupt, when channel 0 (counting down to it from
  // timer_count) runs out: only that much of the first frame belongs to the first note.
  p.ticks_left = static_cast<int32_t>(ticks_per_retrace) - latch_channel0();
  p.playing = 1;
  start_note();
  if (p.playing) vsync_sound_routine = note_step;
  hw_enable_interrupts();
}

uint16_t mx_notes_done(void) { return note_player.playing == 0 ? 1 : 0; }

void mx_notes_stop(void) {
  hw_disable_interrupts();
  note_player.playing = 0;
  vsync_sound_routine = nullptr;
  speaker_quiet();
  hw_enable_interrupts();
}
