// The video BIOS's character sets in code page 437 order, converted at build time from Debian
// console fonts. In each glyph row bit 7 is the leftmost dot, as in a PC's ROM.
#pragma once

#include <cstdint>

namespace sim {

extern const uint8_t rom_font_8x8[256 * 8];
extern const uint8_t rom_font_8x14[256 * 14];
extern const uint8_t rom_font_8x16[256 * 16];  // loaded into plane 2 for the text mode

}  // namespace sim
