#include "display/display_state.h"
#include "platform/hw.h"
#include "text/glyph_record.h"
#include "text/text.h"

uint16_t mx_char_width(uint16_t ch) {
  if (font_state.font_width != 0) return font_state.font_width;
  const uint8_t* record = glyph_record(ch);
  return record != nullptr ? record[font_state.font_height] : 0;
}

// Each row byte, shifted by x mod 4, spans three 4-pixel columns; a column gets a Map Mask and
// one store only when some of its pixels are set, so clear pixels keep what lies beneath.
uint16_t mx_put_char(uint16_t ch, uint16_t x, uint16_t y, uint16_t page, uint16_t colour) {
  const FontState& f = font_state;
  const uint8_t* row = glyph_record(ch);
  if (row == nullptr) return f.font_width;  // no font made current yet: nothing to draw
  const uint16_t bpl = display_state.bytes_per_line;
  uint16_t dest = static_cast<uint16_t>(page + static_cast<uint32_t>(y) * bpl + (x >> 2));
  const uint8_t shift = static_cast<uint8_t>(x & 3);
  const uint8_t c = static_cast<uint8_t>(colour);
  const uint8_t* translation = f.row_translation;
  for (uint8_t r = 0; r < f.font_height; ++r, dest = static_cast<uint16_t>(dest + bpl)) {
    uint8_t g = row[r];
    if (g == 0) continue;
    if (translation != nullptr) g = translation[g];
    uint16_t v = static_cast<uint16_t>(g << shift);
    for (uint8_t k = 0; k < 3; ++k, v = static_cast<uint16_t>(v >> 4)) {
      uint8_t m = static_cast<uint8_t>(v & 0x0F);
      if (m == 0) continue;
      hw_out16(0x3C4, static_cast<uint16_t>(m << 8 | 0x02));  // Map Mask, index and value together
      hw_video_write8(static_cast<uint16_t>(dest + k), c);
    }
  }
  return f.font_width != 0 ? f.font_width : row[f.font_height];
}
