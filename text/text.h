// Text in the unchained 256-colour modes: the video BIOS's 8 x 8 and 8 x 14 fonts and one
// user-supplied font (fixed or proportional), drawn a character at a time in one colour over
// whatever lies beneath, and formatted lines with or without a painted background.
#pragma once

#include <stdint.h>

// The current font and the registered ones. Glyph rows are one byte each, top row first; after
// the row translation bit 0 is the leftmost pixel. All zero at program start.
typedef struct FontState {
  uint8_t font_height;            // rows per glyph of the current font
  uint8_t font_width;             // advance of every glyph; 0: proportional, each record ends in its width
  const uint8_t* font_data;       // first glyph record of the current font
  uint8_t first_char;             // code of that record
  const uint8_t* user_font_data;  // the registered UserFont image + 4
  uint8_t user_font_height;
  uint8_t user_font_width;
  uint8_t user_first_char;
  const uint8_t* rom_font_8x8;    // as the video BIOS reports them: bit 7 is the leftmost dot
  const uint8_t* rom_font_8x14;
#ifdef __cplusplus
  // Entry i is i with its bits in reverse order: turns a ROM font row into bit 0 = leftmost.
  static constexpr uint8_t bit_reverse_table[256] = {
      0x00, 0x80, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0, 0x10, 0x90, 0x50, 0xD0, 0x30, 0xB0, 0x70, 0xF0,
      0x08, 0x88, 0x48, 0xC8, 0x28, 0xA8, 0x68, 0xE8, 0x18, 0x98, 0x58, 0xD8, 0x38, 0xB8, 0x78, 0xF8,
      0x04, 0x84, 0x44, 0xC4, 0x24, 0xA4, 0x64, 0xE4, 0x14, 0x94, 0x54, 0xD4, 0x34, 0xB4, 0x74, 0xF4,
      0x0C, 0x8C, 0x4C, 0xCC, 0x2C, 0xAC, 0x6C, 0xEC, 0x1C, 0x9C, 0x5C, 0xDC, 0x3C, 0xBC, 0x7C, 0xFC,
      0x02, 0x82, 0x42, 0xC2, 0x22, 0xA2, 0x62, 0xE2, 0x12, 0x92, 0x52, 0xD2, 0x32, 0xB2, 0x72, 0xF2,
      0x0A, 0x8A, 0x4A, 0xCA, 0x2A, 0xAA, 0x6A, 0xEA, 0x1A, 0x9A, 0x5A, 0xDA, 0x3A, 0xBA, 0x7A, 0xFA,
      0x06, 0x86, 0x46, 0xC6, 0x26, 0xA6, 0x66, 0xE6, 0x16, 0x96, 0x56, 0xD6, 0x36, 0xB6, 0x76, 0xF6,
      0x0E, 0x8E, 0x4E, 0xCE, 0x2E, 0xAE, 0x6E, 0xEE, 0x1E, 0x9E, 0x5E, 0xDE, 0x3E, 0xBE, 0x7E, 0xFE,
      0x01, 0x81, 0x41, 0xC1, 0x21, 0xA1, 0x61, 0xE1, 0x11, 0x91, 0x51, 0xD1, 0x31, 0xB1, 0x71, 0xF1,
      0x09, 0x89, 0x49, 0xC9, 0x29, 0xA9, 0x69, 0xE9, 0x19, 0x99, 0x59, 0xD9, 0x39, 0xB9, 0x79, 0xF9,
      0x05, 0x85, 0x45, 0xC5, 0x25, 0xA5, 0x65, 0xE5, 0x15, 0x95, 0x55, 0xD5, 0x35, 0xB5, 0x75, 0xF5,
      0x0D, 0x8D, 0x4D, 0xCD, 0x2D, 0xAD, 0x6D, 0xED, 0x1D, 0x9D, 0x5D, 0xDD, 0x3D, 0xBD, 0x7D, 0xFD,
      0x03, 0x83, 0x43, 0xC3, 0x23, 0xA3, 0x63, 0xE3, 0x13, 0x93, 0x53, 0xD3, 0x33, 0xB3, 0x73, 0xF3,
      0x0B, 0x8B, 0x4B, 0xCB, 0x2B, 0xAB, 0x6B, 0xEB, 0x1B, 0x9B, 0x5B, 0xDB, 0x3B, 0xBB, 0x7B, 0xFB,
      0x07, 0x87, 0x47, 0xC7, 0x27, 0xA7, 0x67, 0xE7, 0x17, 0x97, 0x57, 0xD7, 0x37, 0xB7, 0x77, 0xF7,
      0x0F, 0x8F, 0x4F, 0xCF, 0x2F, 0xAF, 0x6F, 0xEF, 0x1F, 0x9F, 0x5F, 0xDF, 0x3F, 0xBF, 0x7F, 0xFF,
  };
#endif
  const uint8_t* row_translation;  // bit_reverse_table for the ROM fonts, null for the user font
} FontState;

#ifdef __cplusplus
extern "C" {
#endif

extern FontState font_state;

// The image of a user font: a 4-byte header, then one record per code from first_char upwards:
// height row bytes (bit 0 = leftmost pixel) and, in a proportional font, the glyph's width.
typedef struct UserFont {
  uint8_t first_char;
  uint8_t reserved;  // not read
  uint8_t height;    // at least 1
  uint8_t width;     // 0 = proportional
  // followed by the glyph records
} UserFont;

// Asks the video BIOS for its 8 x 8 and 8 x 14 fonts and makes the 8 x 8 one current. Call it
// once before any text is drawn or measured (the fonts survive mode sets).
void mx_text_init(void);

// Makes a font current: 1 the 8 x 14 ROM font, 2 the registered user font, any other number the
// 8 x 8 ROM font. Without mx_text_init, or font 2 with no user font registered, nothing is drawn.
void mx_set_font(uint16_t font);

// Registers a user font image (not copied: keep it unchanged while registered or current).
// The current font does not change until mx_set_font(2).
void mx_register_user_font(const UserFont* font);

// Advance in pixels of character ch (low byte) in the current font.
uint16_t mx_char_width(uint16_t ch);

// Draws character ch (low byte) of the current font with its top-left pixel at (x, y) of the
// page, set pixels in `colour`, clear ones left as they are. Returns its advance in pixels.
// Not clipped.
uint16_t mx_put_char(uint16_t ch, uint16_t x, uint16_t y, uint16_t page, uint16_t colour);

#if defined(__GNUC__)
#define MX_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define MX_PRINTF_FORMAT(f, a)
#endif

// Formats by the printf conventions into 100 bytes (at most 99 characters; a longer text is cut
// there), then draws it from (x, y) left to right at each glyph's advance, in `colour` over what
// lies beneath. Every byte is a glyph, line feeds and tabs included: no wrapping, no clipping.
void mx_printf(uint16_t x, uint16_t y, uint16_t page, uint16_t colour, const char* format, ...) MX_PRINTF_FORMAT(5, 6);

// As mx_printf, painting each character's cell (its advance by the font's height) in
// `background` first.
void mx_bg_printf(uint16_t x, uint16_t y, uint16_t page, uint16_t colour, uint16_t background, const char* format, ...)
    MX_PRINTF_FORMAT(6, 7);

#ifdef __cplusplus
}
#endif
