// Register tables of the fourteen unchained 256-colour modes, each a byte image: offset 0 the
// Miscellaneous Output value (0 = leave the BIOS value), 1 the number N of CRT controller pairs,
// then N pairs (index, value) in the order they are sent, then width and height, little-endian.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t ModeTable;

enum { kModeCount = 14 };  // modes 0 to 13
extern const ModeTable* const mode_tables[kModeCount];

// The fields of a table, as mx_set_mode reads them.
static inline uint8_t mode_table_misc_output(const ModeTable* t) { return t[0]; }
static inline uint8_t mode_table_pair_count(const ModeTable* t) { return t[1]; }
static inline const uint8_t* mode_table_pairs(const ModeTable* t) { return t + 2; }
static inline uint16_t mode_table_width(const ModeTable* t) { return (uint16_t)(t[2 + 2 * t[1]] | t[3 + 2 * t[1]] << 8); }
static inline uint16_t mode_table_height(const ModeTable* t) { return (uint16_t)(t[4 + 2 * t[1]] | t[5 + 2 * t[1]] << 8); }

// Scan lines each row is shown on: Maximum Scan Line (CRTC 09h) bits 4-0 plus one, doubled again
// by its bit 7; the table's value, or BIOS mode 13h's 41h when the table leaves the register.
static inline uint8_t mode_table_lines_per_row(const ModeTable* t) {
  uint8_t max_scan = 0x41;
  uint8_t i;
  for (i = 0; i < mode_table_pair_count(t); ++i) {
    if (mode_table_pairs(t)[2 * i] == 0x09) max_scan = mode_table_pairs(t)[2 * i + 1];
  }
  return (uint8_t)(((max_scan & 0x1F) + 1) * (max_scan & 0x80 ? 2 : 1));
}

#ifdef __cplusplus
}
#endif
