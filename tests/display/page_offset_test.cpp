// The one address formula of the library: page + y * bytes_per_line + column, in 16 bits.
#include "display/page_offset.h"

#include <gtest/gtest.h>

namespace {

TEST(PageOffset, AddsLinesAndColumnsAndWrapsInsideThePlane) {
  struct Case {
    uint16_t page, column, y, bytes_per_line, offset;
  };
  const Case cases[] = {
      {0, 0, 0, 80, 0},
      {16000, 5, 3, 80, 16245},                  // line 3, column 5 of the page at 16000
      {0xFF00, 0x80, 2, 80, 32},                 // past the end of the plane: from its start again
      {0, 0, 819, 80, 65520},                    // the last whole line of a 320-pixel layout
      {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},  // every term at its largest: no wider sum leaks out
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_offset(c.page, c.column, c.y, c.bytes_per_line), c.offset)
        << c.page << " " << c.column << " " << c.y << " " << c.bytes_per_line;
  }
}

}  // namespace
