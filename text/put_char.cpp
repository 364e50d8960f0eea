#include "display/display_state.h"
#include "display/page_offset.h"
#include "platform/hw.h"
#include "platform/ports.h"
#include "text/glyph_record.h"
#include "text/text.h"

uint16_t mx_char_width(uint16_t ch) {
  if (font_state.font_width != 0) return font_state.font_width;
  const uint8_t* record = glyph_record(ch);
  return record != nullptr ? record[font_state.font_height] : 0;
}

namespace {

// One 4-pixel column of a glyph row: its Map Mask (index and value in one word) and one store,
// only when some of its pixels are set, so clear pixels keep what lies beneath.
inline void put_column(uint16_t dest, uint8_t mask, uint8_t colour) {
  if (mask == 0) return;
  hw_out16(kSequencerIndex, index_data(kSeqMapMask, mask));
  hw_video_write8(dest, colour);
}

// The rows of a glyph from dest down, each turned by the translation first when there is one.
template <bool kTranslated>
void put_rows(const uint8_t* row, uint8_t rows, uint16_t dest, uint16_t bpl, uint8_t shift, uint8_t colour,
              const uint8_t* translation) {
  for (; rows != 0; --rows, ++row, dest = static_cast<uint16_t>(dest + bpl)) {
    uint8_t g = *row;
    if (g == 0) continue;
    if (kTranslated) g = translation[g];
    const uint16_t v = static_cast<uint16_t>(g << shift);  // at most 11 bits
    put_column(dest, static_cast<uint8_t>(v & 0x0F), colour);
    put_column(static_cast<uint16_t>(dest + 1), static_cast<uint8_t>(v >> 4 & 0x0F), colour);
    put_column(static_cast<uint16_t>(dest + 2), static_cast<uint8_t>(v >> 8), colour);
  }
}

}  // namespace

// Each row byte, shifted by x mod 4, spans three 4-pixel columns.
uint16_t mx_put_char(uint16_t ch, uint16_t x, uint16_t y, uint16_t page, uint16_t colour) {
  const FontState& f = font_state;
  const uint8_t* const record = glyph_record(ch);
  if (record == nullptr) return f.font_width;  // no font made current yet: nothing to draw
  const uint16_t bpl = display_state.bytes_per_line;
  const uint16_t dest = page_offset(page, static_cast<uint16_t>(x >> 2), y, bpl);
  const uint8_t shift = static_cast<uint8_t>(x & 3);
  const uint8_t c = static_cast<uint8_t>(colour);
  if (f.row_translation != nullptr)
    put_rows<true>(record, f.font_height, dest, bpl, shift, c, f.row_translation);
  else
    put_rows<false>(record, f.font_height, dest, bpl, shift, c, nullptr);
  return f.font_width != 0 ? f.font_width : record[f.font_height];
}
