// The ROM fonts of another PC's video BIOS, as FONTS.COM prints them there (one glyph a line:
// "8x8 41: 30 78 CC CC FC CC CC 00", then the 8 x 14 set), for giving the virtual PC the same
// glyphs (sim::Machine::set_rom_fonts).
#pragma once

#include <cstdint>
#include <string>

struct RomFonts {
  uint8_t font_8x8[256 * 8] = {};
  uint8_t font_8x14[256 * 14] = {};
};

// Reads the file; false, with a reason in `error`, unless it holds every glyph of both sets
// exactly once and nothing else (DOS line ends are accepted).
bool read_rom_fonts(const std::string& path, RomFonts& fonts, std::string& error);

// A tool's leading `--rom-fonts FILE`: read into `fonts` and taken off argc/argv. `found` says
// whether it was there; false (with the reason in `error`) when the file could not be read.
bool take_rom_fonts_option(int& argc, char**& argv, RomFonts& fonts, bool& found, std::string& error);
