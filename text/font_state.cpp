/*
 * Keeps one global font state that measuring and drawing read, and switches its current font
 * between two ROM fonts and a registered user font. mx_text_init fetches the ROM addresses, so it
 * comes before any ROM font is selected. mx_register_user_font fills only the user fields, which
 * mx_set_font(2) then copies into the current ones.
 */
#include "platform/hw.h"
#include "text/text.h"

FontState font_state;

namespace {

// Bit i moves to bit 7 - i: 0x06 gives 0x60.
constexpr uint8_t reversed(uint8_t v) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | ((v >> i) & 1) << (7 - i));
  return r;
}

constexpr bool table_reverses_every_byte() {
  for (int i = 0; i < 256; ++i)
    if (FontState::bit_reverse_table[i] != reversed(static_cast<uint8_t>(i))) return false;
  return true;
}
static_assert(table_reverses_every_byte(), "bit_reverse_table");

void make_rom_font_current(const uint8_t* data, uint8_t height) {
  font_state.font_data = data;
  font_state.font_height = height;
  font_state.font_width = 8;
  font_state.first_char = 0;
  font_state.row_translation = FontState::bit_reverse_table;  // the BIOS keeps the leftmost dot in bit 7
}

}  // namespace

void mx_text_init(void) {
  font_state.rom_font_8x8 = hw_bios_rom_font(0x03);
  font_state.rom_font_8x14 = hw_bios_rom_font(0x02);
  make_rom_font_current(font_state.rom_font_8x8, 8);
}

void mx_set_font(uint16_t font) {
  FontState& f = font_state;
  if (font == 2) {
    f.font_data = f.user_font_data;
    f.font_height = f.user_font_height;
    f.font_width = f.user_font_width;
    f.first_char = f.user_first_char;
    // User rows already have bit 0 leftmost, so mx_put_char must take them untranslated.
    f.row_translation = nullptr;
  } else if (font == 1) {
    make_rom_font_current(f.rom_font_8x14, 14);
  } else {
    make_rom_font_current(f.rom_font_8x8, 8);
  }
}

// Only the image's address is kept; the current font changes with the next mx_set_font (2).
void mx_register_user_font(const UserFont* font) {
  // Steps over the 4-byte header to the first glyph record.
  font_state.user_font_data = reinterpret_cast<const uint8_t*>(font) + 4;
  font_state.user_first_char = font->first_char;
  font_state.user_font_height = font->height;
  font_state.user_font_width = font->width;
}
