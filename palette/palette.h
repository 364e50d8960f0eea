// The colour table: raw and structured palette loads (posted to the retrace interrupt while the
// retrace timer runs, written during vertical retrace otherwise), reads, single entries, and
// rotation and contrast reduction of palettes in memory. Components are 6-bit, 0 to 63; a raw
// palette is `count` red, green, blue triplets (3 * count bytes). DAC indices wrap at 256.
// Nothing here reports an error.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A structured palette: its own first DAC index and colour count, followed by `count` red,
// green, blue triplets. It cannot describe 256 colours: the count is one byte.
typedef struct PaletteStruct {
  uint8_t first_index;
  uint8_t count;
  // followed by 3 * count bytes: red, green, blue of each colour
} PaletteStruct;

// --- Loads ---------------------------------------------------------------------------------------
// While the retrace timer is installed they wait until the mailbox's palette slot is free, post
// the colours (at most 256) and return without touching the adapter; the interrupt loads them
// at the next retrace. Otherwise they wait for the start of a retrace and write the DAC in
// groups of 61 colours, each begun inside a retrace. A count of 0 loads nothing.

// Loads `count` colours from `triplets` into DAC entries first_index, first_index + 1, ...
void mx_put_palette_raw(const uint8_t* triplets, uint16_t count, uint16_t first_index);
// Loads the structured palette at its own first index.
void mx_put_palette_struct(const PaletteStruct* palette);
// Stores first_index into the caller's palette (byte 0) first, then loads it there.
void mx_put_palette_struct_at(PaletteStruct* palette, uint16_t first_index);

// --- Reads, begun at the start of a vertical retrace -----------------------------------------------

// Reads `count` colours from DAC entry first_index on into `triplets` (3 * count bytes).
void mx_get_palette_raw(uint8_t* triplets, uint16_t count, uint16_t first_index);
// Writes first_index and count (low bytes) into the palette's header, then reads the colours.
void mx_get_palette_struct(PaletteStruct* palette, uint16_t count, uint16_t first_index);

// Writes one DAC entry at once (low bytes of each argument): no retrace wait, no mailbox.
void mx_set_color(uint16_t index, uint16_t red, uint16_t green, uint16_t blue);

// --- Arithmetic in memory (nothing is sent to the adapter) ------------------------------------------

// Rotates `count` (at least 1) triplets by one colour: direction not 0 towards the start
// (colour k takes colour k + 1, the last takes the first), 0 towards the end.
void mx_rotate_palette_raw(uint8_t* triplets, uint16_t direction, uint16_t count);
// Rotates the structured palette's colours the same way; its header is not changed.
void mx_rotate_palette_struct(PaletteStruct* palette, uint16_t direction);

// Contrast k: every component v becomes max(0, v - (127 - (k & 7Fh))): 127 unchanged, 64 black.
// Copies the header and the darkened colours of `source` (count at least 1) into `dest`.
// Returns the OR of all results in its low byte and the OR of the green results in its high
// byte: 0 exactly when the copy is black, so a fade can run until it returns 0.
uint16_t mx_copy_palette_contrast(const PaletteStruct* source, PaletteStruct* dest, uint16_t contrast);
// Loads the darkened palette straight into the DAC (never posted), in groups of 41 colours
// begun inside a retrace.
void mx_put_palette_contrast(const PaletteStruct* palette, uint16_t contrast);

// --- Fades ---------------------------------------------------------------------------------------------
// Tables are raw triplets (3 * count bytes) for DAC entries first_index .. first_index + count - 1
// (the index wraps from 255 to 0); at most 256 colours are faded; a null table is black. A fade
// over R retraces shows step s = 1 .. R, the colours from + (to - from) * s / R rounded to the
// nearest level, in the s-th vertical retrace after the call, and returns once the last step is
// in the DAC, which then holds `to` exactly; R = 0 loads `to` in the next retrace. Each step sends
// only what changed since the step before: while the retrace timer runs, the span from the first
// changed colour to the last, posted as the one block a retrace the mailbox holds (the fade
// shares the palette slot with the timer's user routine: a routine that posts a block in every
// retrace holds the fade back); otherwise each run of changed colours, written by the fade itself
// at the start of the retrace. Either way a whole table of 256 colours goes out within the
// vertical blanking.

// From the colours the DAC holds now (read at the start of a retrace) to `target`.
void mx_fade_palette(const uint8_t* target, uint16_t count, uint16_t first_index, uint16_t retraces);
// From the colours the DAC holds now to black.
void mx_fade_to_black(uint16_t count, uint16_t first_index, uint16_t retraces);
// From black to `target`, whatever the DAC held: the first step sends every colour.
void mx_fade_from_black(const uint8_t* target, uint16_t count, uint16_t first_index, uint16_t retraces);
// From `from` to `to`, whatever the DAC held: the first step sends every colour.
void mx_cross_fade(const uint8_t* from, const uint8_t* to, uint16_t count, uint16_t first_index, uint16_t retraces);
// The colours of step `step` of `steps` between two tables, into `out` (3 * count bytes), for a
// fade a program paces itself; a step past the last (or steps = 0) gives `to`.
void mx_blend_palette(const uint8_t* from, const uint8_t* to, uint8_t* out, uint16_t count, uint16_t step, uint16_t steps);

#ifdef __cplusplus
}

// The triplets that follow a structured palette's header.
inline uint8_t* palette_triplets(PaletteStruct* p) { return reinterpret_cast<uint8_t*>(p) + 2; }
inline const uint8_t* palette_triplets(const PaletteStruct* p) { return reinterpret_cast<const uint8_t*>(p) + 2; }
#else
// The triplets that follow a structured palette's header.
static inline uint8_t* palette_triplets(const PaletteStruct* p) { return (uint8_t*)p + 2; }
#endif
