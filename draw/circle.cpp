#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/draw.h"
#include "platform/hw.h"
#include "platform/ports.h"

// Circles inscribed in the d x d square at (x, y), by one integer recurrence for odd and even
// diameters. Eight points start at the circle's four extremes, two at each, and walk towards
// the diagonals; the two points of a pair share a column, hence one plane mask and one Map Mask
// write. A plane mask holds the plane bit in both nibbles (11h, 22h, 44h, 88h), so a one-bit
// rotation steps one pixel sideways and the bit that leaves it says the byte changes. Inside
// the loop there is no multiplication: every move is +-bytes_per_line, a rotation and a carry.

namespace {

struct PointPair {
  uint16_t first;   // top right, right upper, top left, left upper
  uint16_t second;  // bottom right, right lower, bottom left, left lower
  uint8_t planes;
};

// The rotation carries the plane bit round from plane 3 to plane 0 (11h after it) or back (88h):
// that is when the byte changes.
inline void step_right(PointPair& q) {
  q.planes = static_cast<uint8_t>(q.planes << 1 | q.planes >> 7);
  if (q.planes == 0x11) {
    ++q.first;
    ++q.second;
  }
}

inline void step_left(PointPair& q) {
  q.planes = static_cast<uint8_t>(q.planes >> 1 | q.planes << 7);
  if (q.planes == 0x88) {
    --q.first;
    --q.second;
  }
}

// The two points of a pair move apart vertically (first up, second down), or towards each other.
inline void move_apart(PointPair& q, uint16_t line) {
  q.first = static_cast<uint16_t>(q.first - line);
  q.second = static_cast<uint16_t>(q.second + line);
}

inline void move_together(PointPair& q, uint16_t line) {
  q.first = static_cast<uint16_t>(q.first + line);
  q.second = static_cast<uint16_t>(q.second - line);
}

// The walk of the eight points. pair[0..3] are pairs 1 (top right / bottom right), 2 (right
// upper / right lower), 3 (top left / bottom left), 4 (left upper / left lower).
class CircleWalk {
 public:
  CircleWalk(uint16_t x, uint16_t y, uint16_t d, uint16_t page) : line_(display_state.bytes_per_line) {
    const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(d - 1) >> 1);
    const uint16_t s = static_cast<uint16_t>((d - 1) & 1);  // 1 for an even diameter: middle row and column doubled
    const uint16_t bottom = static_cast<uint16_t>(y + d - 1), right = static_cast<uint16_t>(x + d - 1);
    set(pair[0], page, static_cast<uint16_t>(x + r + s), y, bottom);
    set(pair[1], page, right, static_cast<uint16_t>(y + r), static_cast<uint16_t>(y + r + s));
    set(pair[2], page, static_cast<uint16_t>(x + r), y, bottom);
    set(pair[3], page, x, static_cast<uint16_t>(y + r), static_cast<uint16_t>(y + r + s));
    hw_out8(kSequencerIndex, kSeqMapMask);  // from here on only the data port
    e_ = static_cast<int16_t>(1 - d);
    a_ = 0;
    b_ = static_cast<uint16_t>(d + 1);
  }

  // Decides this iteration's step; false when the circle is complete.
  bool next() {
    a_ = static_cast<uint16_t>(a_ + 2);
    const int16_t t = static_cast<int16_t>(e_ + a_ + 1);
    if (t < 0) {
      e_ = t;
      diagonal_ = false;
      return true;
    }
    if (a_ > b_) return false;
    b_ = static_cast<uint16_t>(b_ - 2);
    e_ = static_cast<int16_t>(t - b_);
    diagonal_ = true;
    return true;
  }

  // Top and bottom points go sideways on every step, side points apart vertically; a diagonal
  // step also brings the top and bottom points in by a line and the side points in by a pixel.
  void move() {
    step_right(pair[0]);
    step_left(pair[2]);
    move_apart(pair[1], line_);
    move_apart(pair[3], line_);
    if (diagonal_) {
      move_together(pair[0], line_);
      move_together(pair[2], line_);
      step_left(pair[1]);
      step_right(pair[3]);
    }
  }

  PointPair pair[4];

 private:
  void set(PointPair& q, uint16_t page, uint16_t column, uint16_t row1, uint16_t row2) {
    const uint16_t c = static_cast<uint16_t>(column >> 2);
    q.first = page_offset(page, c, row1, line_);
    q.second = page_offset(page, c, row2, line_);
    q.planes = static_cast<uint8_t>(0x11 << (column & 3));
  }

  uint16_t line_;
  int16_t e_;
  uint16_t a_, b_;
  bool diagonal_ = false;
};

// Span end masks from the end pixel's plane mask (11h, 22h, 44h, 88h for plane p): planes p..3 at
// a left end (FFh, EEh, CCh, 88h), planes 0..p at a right end (11h, 33h, 77h, FFh).
inline uint8_t span_left_end(uint8_t planes) { return static_cast<uint8_t>(~(planes - 0x11)); }
inline uint8_t span_right_end(uint8_t planes) { return static_cast<uint8_t>(planes + planes - 0x11); }

// Two spans of one iteration, from the left pair's points to the right pair's, both ends
// included: first row from left.first to right.first, second row likewise. The run length is
// taken from the second row; both rows share their columns.
inline void fill_spans(const PointPair& left, const PointPair& right, uint8_t c) {
  const uint8_t left_mask = span_left_end(left.planes);
  const uint8_t right_mask = span_right_end(right.planes);
  if (right.first == left.first) {  // both ends in one byte
    hw_out8(kSequencerData, static_cast<uint8_t>(right_mask & left_mask));
    hw_video_write8(left.first, c);
    hw_video_write8(left.second, c);
    return;
  }
  hw_out8(kSequencerData, right_mask);
  hw_video_write8(right.first, c);
  hw_video_write8(right.second, c);
  hw_out8(kSequencerData, left_mask);
  hw_video_write8(left.first, c);
  hw_video_write8(left.second, c);
  hw_out8(kSequencerData, 0xFF);
  // The whole bytes between, second row first: 16-bit stores of the colour, then an odd byte.
  const uint16_t n = static_cast<uint16_t>(right.second - left.second - 1);
  hw_video_fill_rows8(static_cast<uint16_t>(left.second + 1), c, n, 2, static_cast<uint16_t>(left.first - left.second));
}

// The two points of a pair: one Map Mask write, two stores.
inline void put_pair(const PointPair& q, uint8_t c) {
  hw_out8(kSequencerData, q.planes);
  hw_video_write8(q.first, c);
  hw_video_write8(q.second, c);
}

}  // namespace

void mx_circle(uint16_t x, uint16_t y, uint16_t diameter, uint16_t colour, uint16_t page) {
  const uint8_t c = static_cast<uint8_t>(colour);
  CircleWalk walk(x, y, diameter, page);
  while (walk.next()) {
    put_pair(walk.pair[0], c);
    put_pair(walk.pair[1], c);
    put_pair(walk.pair[2], c);
    put_pair(walk.pair[3], c);
    walk.move();
  }
}

void mx_filled_circle(uint16_t x, uint16_t y, uint16_t diameter, uint16_t colour, uint16_t page) {
  const uint8_t c = static_cast<uint8_t>(colour);
  CircleWalk walk(x, y, diameter, page);
  while (walk.next()) {
    fill_spans(walk.pair[2], walk.pair[0], c);  // top and bottom rows
    fill_spans(walk.pair[3], walk.pair[1], c);  // the upper and lower side rows
    walk.move();
  }
}
