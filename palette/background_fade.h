// Fades in the background, run by the retrace timer, beside the fades of palette/palette.h that
// hold the program for their length.
#pragma once

#include <stdint.h>

#include "palette/palette.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Fades in the background, run by the retrace timer ---------------------------------------------
// One fade at a time, stepped by the retrace interrupt: the program starts it and goes on drawing
// and reading keys, and asks whether it is done. Step s = 1 .. R shows the colours
// from + (to - from) * s / R rounded to the nearest level (as the fades above) in the s-th
// retrace after the start, written straight to the DAC inside that retrace (the first step all
// the colours, later ones the span of those that changed), after the mailbox's palette block and
// before the user routine. It leaves the mailbox to the program and its user routine.
typedef struct BackgroundFade {
  const uint8_t* to;        // the caller's target colours (null: black), kept valid until done
  uint16_t count;           // colours, at most 256
  uint16_t first_index;     // DAC entry of the first (wrapping from 255 to 0)
  uint16_t steps;           // R, at least 1
  volatile uint16_t step;   // steps shown so far
  volatile uint16_t running;  // 1 until the last step is in the DAC
  int16_t lo, hi;           // the colours of the next step that changed (lo < 0: none)
} BackgroundFade;
extern BackgroundFade background_fade;

// Starts a fade of `count` colours from first_index on, from `from` (null: the colours the DAC
// holds now, read at the start of a retrace) to `to` (null: black; otherwise the caller keeps it
// until the fade is done), over `retraces` retraces (0 counts as 1), and returns. A fade still
// running is stopped where it is first. Without the retrace timer there is no interrupt to run it:
// the fade then runs to its end before returning, as mx_cross_fade does.
void mx_fade_start(const uint8_t* from, const uint8_t* to, uint16_t count, uint16_t first_index, uint16_t retraces);
// 1 when no fade runs (the last one is done, stopped, or none was started), else 0.
uint16_t mx_fade_done(void);
// Waits until the fade is done (at once without the retrace timer).
void mx_fade_wait(void);
// Stops the fade where it is: the DAC keeps the step it shows.
void mx_fade_stop(void);

#ifdef __cplusplus
}
#endif
