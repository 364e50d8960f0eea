// Where a character's glyph record lies in the current font.
#pragma once

#include <stdint.h>

#include "text/text.h"

// Record size: the rows, and the width byte of a proportional font. An 8-bit quantity.
inline uint8_t glyph_record_size(void) {
  return static_cast<uint8_t>(font_state.font_height + (font_state.font_width == 0 ? 1 : 0));
}

// Codes count from the font's first code, modulo 256. Null when no font has been made current.
inline const uint8_t* glyph_record(uint16_t ch) {
  if (font_state.font_data == nullptr) return nullptr;
  uint8_t code = static_cast<uint8_t>(ch - font_state.first_char);
  return font_state.font_data + static_cast<uint16_t>(static_cast<uint32_t>(code) * glyph_record_size());
}

// A line of text from x on, a glyph after another as mx_put_char draws each, with the font's
// state read once: what the formatted output draws once its text is formatted.
void put_text(const char* text, uint16_t x, uint16_t y, uint16_t page, uint8_t colour);
