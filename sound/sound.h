// The PC speaker: channel 2 of the interval timer as a square wave, sounded through port 61h, and
// notes played in the background by the retrace timer's interrupt.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Sounds a square wave of `hz` hertz until the next tone or silence: channel 2 in mode 3 with the
// count 1,193,182 / hz (rounded; 19 Hz and below give the lowest, 18.2 Hz), its GATE and the
// speaker data bit set. 0 is silence. Stops notes playing in the background.
void mx_tone(uint16_t hz);
// Silences the speaker (port 61h's GATE and data bits cleared) and stops notes playing.
void mx_silence(void);

// A note: `hz` hertz (0: a rest) for `ms` milliseconds.
typedef struct SpeakerNote {
  uint16_t hz;
  uint16_t ms;
} SpeakerNote;

// What the background player keeps, published for inspection.
typedef struct NotePlayer {
  const SpeakerNote* notes;  // the caller's, kept valid while they play
  uint16_t count;
  volatile uint16_t next;      // the note playing (count when done)
  volatile uint16_t playing;   // 1 until the last note has ended
  int32_t ticks_left;          // timer ticks of the note playing still to come
} NotePlayer;
extern NotePlayer note_player;

// Plays `count` notes one after another, the first at once, and returns: with the retrace timer
// installed they change in the background at the retrace closest to each note's end (so a note
// lasts its length to within half a frame, and no error adds up), the speaker silenced after the
// last; the caller keeps the notes until mx_notes_done says 1. Without the retrace timer there is
// no interrupt to play them: they play to their end before the call returns, timed by the fine
// clock. A sequence still playing is stopped first.
void mx_play_notes(const SpeakerNote* notes, uint16_t count);
// 1 when no notes play (the last has ended, they were stopped, or none were started), else 0.
uint16_t mx_notes_done(void);
// Stops the notes and silences the speaker.
void mx_notes_stop(void);

#ifdef __cplusplus
}
#endif
