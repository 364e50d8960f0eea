/*
 * Works out where the marks sit in a picture and paints them there. draw_marks() gets the
 * rectangle from mark_area() and passes its corner to draw_marks_piece(), which derives the mark
 * size back from the rectangle's height. The two must therefore agree on the layout.
 */
#include "platform/host/window_marks.h"

#include <algorithm>

namespace host {

namespace {
constexpr uint32_t kRed = 0xFFE02020, kWhite = 0xFFF0F0F0, kEdge = 0xFF000000;
}

// Marks of a sixteenth of the picture's height (at least 8 pixels), half that from the top and
// the right: the pause bars' square, a gap, the dot's square.
MarkArea mark_area(uint32_t width, uint32_t height) {
  // For 640 x 480, size 30, margin 15 and inner 75 give x 549, y 14, w 77, h 32: the marks plus
  // one pixel of edge on each side.
  const int32_t size = std::max<int32_t>(8, static_cast<int32_t>(height / 16)), margin = size / 2;
  const int32_t inner = 2 * size + margin;
  return {static_cast<int32_t>(width) - margin - inner - 1, margin - 1, inner + 2, size + 2};
}

void draw_marks_piece(uint32_t* piece, uint32_t pitch, const MarkArea& a, unsigned marks) {
  const int32_t size = a.h - 2;
  auto fill = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    for (int32_t y = std::max(y0, 0); y < std::min(y1, a.h); ++y)
      for (int32_t x = std::max(x0, 0); x < std::min(x1, a.w); ++x) piece[static_cast<size_t>(y) * pitch + x] = colour;
  };
  if (marks & kMarkPaused) {
    const int32_t bar = std::max(2, size / 3);
    fill(0, 0, bar + 2, size + 2, kEdge);
    fill(size - bar, 0, size + 2, size + 2, kEdge);
    fill(1, 1, bar + 1, size + 1, kWhite);
    fill(size + 1 - bar, 1, size + 1, size + 1, kWhite);
  }
  if (marks & kMarkRecording) {
    // Centre and radius in half pixels.
    const int32_t left = a.w - 1 - size, cx2 = 2 * left + size, cy2 = 2 + size, r = size, e = size + 2;
    for (int32_t y = 0; y < a.h; ++y)
      for (int32_t x = left - 1; x < a.w; ++x) {
        // Pixel x has its centre at 2x + 1 in these units, which keeps the circle test in whole
        // numbers. The edge's radius e is one full pixel larger than r.
        const int32_t dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2, d = dx * dx + dy * dy;
        if (d <= r * r) piece[static_cast<size_t>(y) * pitch + x] = kRed;
        else if (d <= e * e) piece[static_cast<size_t>(y) * pitch + x] = kEdge;
      }
  }
}

void draw_marks(uint32_t* picture, uint32_t pitch, uint32_t width, uint32_t height, unsigned marks) {
  const MarkArea a = mark_area(width, height);
  // A rectangle that does not fit is not drawn at all: with the smallest marks, size 8, that means
  // a picture under 25 pixels wide.
  if (marks == 0 || a.x < 0 || a.y < 0 || a.x + a.w > static_cast<int32_t>(width) || a.y + a.h > static_cast<int32_t>(height))
    return;
  draw_marks_piece(picture + static_cast<size_t>(a.y) * pitch + a.x, pitch, a, marks);
}

}  // namespace host
