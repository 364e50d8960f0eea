// The colour table: raw and structured palette loads (posted to the retrace interrupt while the
// retrace timer runs, written during vertical retrace otherwise), reads, single entries, and
// rotation and contrast reduction of palettes in memory. Components are 6-bit, 0 to 63.
#pragma once

#include <stdint.h>

// A structured palette: its own first DAC index and colour count, followed by `count` red,
// green, blue triplets. It cannot describe 256 colours: the count is one byte.
struct PaletteStruct {
  uint8_t first_index;
  uint8_t count;
  // followed by 3 * count bytes: red, green, blue of each colour
};

inline uint8_t* palette_triplets(PaletteStruct* p) { return reinterpret_cast<uint8_t*>(p) + 2; }
inline const uint8_t* palette_triplets(const PaletteStruct* p) { return reinterpret_cast<const uint8_t*>(p) + 2; }

// Loads. While the retrace timer is installed they wait for the mailbox's palette slot, post the
// colours (at most 256) and return without touching the adapter.
void mx_put_palette_raw(const uint8_t* triplets, uint16_t count, uint16_t first_index);
void mx_put_palette_struct(const PaletteStruct* palette);
void mx_put_palette_struct_at(PaletteStruct* palette, uint16_t first_index);  // stores the index in byte 0 first

// Reads, begun at the start of a vertical retrace. The structured read writes its header first.
void mx_get_palette_raw(uint8_t* triplets, uint16_t count, uint16_t first_index);
void mx_get_palette_struct(PaletteStruct* palette, uint16_t count, uint16_t first_index);

// One DAC entry at once: no retrace wait, no mailbox.
void mx_set_color(uint16_t index, uint16_t red, uint16_t green, uint16_t blue);

// Rotation by one colour in memory: direction not 0 towards the start, 0 towards the end.
void mx_rotate_palette_raw(uint8_t* triplets, uint16_t direction, uint16_t count);
void mx_rotate_palette_struct(PaletteStruct* palette, uint16_t direction);

// Contrast k: every component v becomes max(0, v - (127 - (k & 7Fh))). The copy returns the OR
// of all results in its low byte and the OR of the green results in its high byte: 0 when black.
uint16_t mx_copy_palette_contrast(const PaletteStruct* source, PaletteStruct* dest, uint16_t contrast);
void mx_put_palette_contrast(const PaletteStruct* palette, uint16_t contrast);  // always direct
