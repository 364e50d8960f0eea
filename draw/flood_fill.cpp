#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/clip_area.h"
#include "draw/draw.h"
#include "draw/shapes.h"
#include "draw/row_span.h"
#include "platform/hw.h"
#include "platform/ports.h"

// A scan-line flood fill: a seed is taken from the caller's stack, its row is widened left and
// right over the seed's old colour and filled as one span, and every run of that colour in the
// rows above and below the span pushes one seed. Memory stays bounded by the stack the caller
// gives; there is no recursion. A row is read from display memory a whole row of the area at a
// time (one Read Map Select write and one block read a plane) into one row buffer, kept plane
// by plane as display memory holds it, which follows what the fill writes; a seed reads its own
// row and the two beside it.

namespace {

constexpr int16_t kRowColumns = 512;  // the widest logical line, 2048 pixels
uint8_t row_planes[4][kRowColumns];
int32_t row_tag;

struct Fill {
  ClipArea a;
  uint16_t page, bpl;
  uint8_t target, colour;
};

// Row y of the area (its columns a.left / 4 .. a.right / 4), from the buffer or read now.
void load_row(const Fill& f, int16_t y) {
  if (row_tag == y) return;
  const int16_t first_column = static_cast<int16_t>(f.a.left >> 2), last_column = static_cast<int16_t>(f.a.right >> 2);
  const uint16_t columns = static_cast<uint16_t>(last_column - first_column + 1);
  const uint16_t offset = page_offset(f.page, static_cast<uint16_t>(first_column), static_cast<uint16_t>(y), f.bpl);
  for (uint8_t plane = 0; plane < 4; ++plane) {
    hw_out16(kGraphicsIndex, index_data(kGcReadMapSelect, plane));
    hw_video_read_block8(row_planes[plane], offset, columns);
  }
  row_tag = y;
}

// Pixel x of the buffered row.
inline uint8_t& at(const Fill& f, int16_t x) { return row_planes[x & 3][(x >> 2) - (f.a.left >> 2)]; }

}  // namespace

uint16_t mx_flood_fill(int16_t x, int16_t y, uint16_t page, uint16_t colour, FloodSeed* stack, uint16_t stack_size) {
  Fill f;
  f.a = fill_clip_area();
  if (clip_area_empty(f.a) || x < f.a.left || x > f.a.right || y < f.a.top || y > f.a.bottom) return 1;
  // A row of the area must fit the row buffer: a logical line of more than 2048 pixels (which
  // mx_set_logical_width can set) with a clipping rectangle as wide.
  if ((f.a.right >> 2) - (f.a.left >> 2) + 1 > kRowColumns) return MX_FILL_TOO_WIDE;
  f.page = page;
  f.bpl = display_state.bytes_per_line;
  f.colour = static_cast<uint8_t>(colour);
  row_tag = -1;
  load_row(f, y);
  f.target = at(f, x);
  if (f.target == f.colour) return 0;  // nothing would change
  if (stack_size == 0) return MX_FILL_OVERFLOW;
  hw_out8(kSequencerIndex, kSeqMapMask);

  uint16_t seeds = 0;
  stack[seeds++] = FloodSeed{x, y};
  while (seeds != 0) {
    const FloodSeed s = stack[--seeds];
    load_row(f, s.y);
    if (at(f, s.x) != f.target) continue;  // filled since it was pushed
    int16_t left = s.x, right = s.x;
    while (left > f.a.left && at(f, static_cast<int16_t>(left - 1)) == f.target) --left;
    while (right < f.a.right && at(f, static_cast<int16_t>(right + 1)) == f.target) ++right;
    fill_row(left, right, s.y, page, f.bpl, f.colour);
    for (int16_t i = left; i <= right; ++i) at(f, i) = f.colour;
    for (int16_t ny = static_cast<int16_t>(s.y - 1); ny <= s.y + 1; ny = static_cast<int16_t>(ny + 2)) {
      if (ny < f.a.top || ny > f.a.bottom) continue;
      load_row(f, ny);
      for (int16_t i = left; i <= right; ++i) {
        if (at(f, i) != f.target || (i > left && at(f, static_cast<int16_t>(i - 1)) == f.target)) continue;
        if (seeds == stack_size) return MX_FILL_OVERFLOW;  // the first pixel of each run is a seed
        stack[seeds++] = FloodSeed{i, ny};
      }
    }
  }
  return 0;
}
