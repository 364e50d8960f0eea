#include <stdarg.h>
#include <stdio.h>

#include "draw/draw.h"
#include "text/glyph_record.h"
#include "text/text.h"

namespace {

constexpr size_t kFormatBuffer = 100;  // 99 characters and the terminating zero

// vsnprintf stops at the buffer's end, so a longer text is cut at 99 characters.
bool format_line(char (&buffer)[kFormatBuffer], const char* format, va_list args) {
  return vsnprintf(buffer, kFormatBuffer, format, args) >= 0;
}

}  // namespace

void mx_printf(uint16_t x, uint16_t y, uint16_t page, uint16_t colour, const char* format, ...) {
  char buffer[kFormatBuffer];
  va_list args;
  va_start(args, format);
  bool ok = format_line(buffer, format, args);
  va_end(args);
  if (ok) put_text(buffer, x, y, page, static_cast<uint8_t>(colour));
}

void mx_bg_printf(uint16_t x, uint16_t y, uint16_t page, uint16_t colour, uint16_t background, const char* format, ...) {
  char buffer[kFormatBuffer];
  va_list args;
  va_start(args, format);
  bool ok = format_line(buffer, format, args);
  va_end(args);
  if (!ok) return;
  for (const char* p = buffer; *p != 0; ++p) {
    uint8_t ch = static_cast<uint8_t>(*p);
    uint16_t w = mx_char_width(ch);
    // The cell: w columns by font_height rows, right and bottom bounds exclusive.
    mx_fill_rect(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + w),
                 static_cast<int16_t>(y + font_state.font_height), page, background);
    x = static_cast<uint16_t>(x + mx_put_char(ch, x, y, page, colour));
  }
}
