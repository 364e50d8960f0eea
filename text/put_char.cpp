/*
 * Draws characters of the current font at any pixel x and gives the advance to the next one. A
 * single character and a whole line take the same path: the code selects a glyph record, x splits
 * into a byte column and a shift, and hw_video_write_glyph_rows gets both.
 */
#include "display/display_state.h"
#include "display/page_offset.h"
#include "platform/hw.h"
#include "text/glyph_record.h"
#include "text/text.h"

uint16_t mx_char_width(uint16_t ch) {
  if (font_state.font_width != 0) return font_state.font_width;
  const uint8_t* record = glyph_record(ch);
  // The width byte follows the rows: at height 8 it is record[8].
  return record != nullptr ? record[font_state.font_height] : 0;
}

// Each row byte, shifted by x mod 4, spans three 4-pixel columns.
uint16_t mx_put_char(uint16_t ch, uint16_t x, uint16_t y, uint16_t page, uint16_t colour) {
  const FontState& f = font_state;
  const uint8_t* const record = glyph_record(ch);
  if (record == nullptr) return f.font_width;  // no font made current yet: nothing to draw
  const uint16_t bpl = display_state.bytes_per_line;
  // x = 13 gives byte column 3 and shift 1.
  hw_video_write_glyph_rows(page_offset(page, static_cast<uint16_t>(x >> 2), y, bpl), record, f.font_height, bpl,
                            static_cast<uint8_t>(x & 3), static_cast<uint8_t>(colour), f.row_translation);
  return f.font_width != 0 ? f.font_width : record[f.font_height];
}

void put_text(const char* text, uint16_t x, uint16_t y, uint16_t page, uint8_t colour) {
  const FontState& f = font_state;
  const uint8_t* const font = f.font_data;
  if (font == nullptr) return;  // no font made current yet: nothing to draw
  const uint16_t bpl = display_state.bytes_per_line;
  const uint16_t line = page_offset(page, 0, y, bpl);
  const uint8_t height = f.font_height, size = glyph_record_size(), first = f.first_char, width = f.font_width;
  const uint8_t* const translation = f.row_translation;
  for (; *text != 0; ++text) {
    // The 8-bit cast keeps the index within 0 to 255 even where char is signed: with first 32 and
    // size 9, 'A' (65) is record 33, at byte 297.
    const uint8_t* const record = font + static_cast<uint16_t>(static_cast<uint8_t>(*text - first) * size);
    hw_video_write_glyph_rows(static_cast<uint16_t>(line + (x >> 2)), record, height, bpl, static_cast<uint8_t>(x & 3),
                              colour, translation);
    x = static_cast<uint16_t>(x + (width != 0 ? width : record[height]));
  }
}
