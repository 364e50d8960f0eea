// The runner's marks over the picture in the window (never in a recording): a red dot while a
// recording made with the window's key runs, two white bars while the run is paused, near the
// top-right corner of the picture, each with a dark edge.
#pragma once

#include <cstdint>

namespace host {

enum WindowMark : unsigned { kMarkRecording = 1, kMarkPaused = 2 };

// The rectangle the marks take, edges included, in a picture of `width` x `height`.
struct MarkArea {
  int32_t x, y, w, h;
};
MarkArea mark_area(uint32_t width, uint32_t height);

// Draws `marks` into a piece of `area`'s size (`pitch` words a row) as 0xFFRRGGBB, leaving the
// pixels between them as they are.
void draw_marks_piece(uint32_t* piece, uint32_t pitch, const MarkArea& area, unsigned marks);

// Draws `marks` into a picture of 0x??RRGGBB pixels, over what is there.
void draw_marks(uint32_t* picture, uint32_t pitch, uint32_t width, uint32_t height, unsigned marks);

}  // namespace host
