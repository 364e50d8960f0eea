#include "display/display_state.h"
#include "display/page_offset.h"
#include "draw/clip_area.h"
#include "draw/draw.h"
#include "platform/hw.h"
#include "platform/ports.h"

// A line is walked along its major axis, t = 0 .. D, where D is the larger of |dx| and |dy| and
// m the smaller. After t steps the minor axis has moved k(t) = floor((2tm + D) / 2D): the pixel
// nearest the true line, a tie going towards the end point. All arithmetic stays within 32 bits
// (t * m < 2^32), with no 64-bit division.
//
// The line is cut to the clipping area as a range of steps [ta, tb] of the whole line, so a
// clipped line has exactly the pixels of the unclipped one that lie inside.
//
// It is then drawn in the way that costs the fewest bus operations for its slope:
//  - shallow (|dx| >= 4|dy|): one horizontal run per line, written as a fill row (edge masks
//    and whole columns): one store per byte, up to three Map Mask writes a line;
//  - steep (|dy| >= |dx|): every line holds one pixel; the pixels are written plane by plane, a
//    run of equal x at a time, so the Map Mask is written at most four times;
//  - in between (|dx| > |dy| > |dx| / 4): the runs are one to three pixels long and would cost
//    a Map Mask write for nearly every byte; the pixels are written plane by plane too, a store
//    each and at most four Map Mask writes.

namespace {

struct Line {
  int16_t x0, y0;
  int16_t sx, sy;    // +1 or -1
  bool x_major;
  uint16_t major;    // D
  uint16_t minor;    // m
  uint16_t page;
  uint16_t bpl;
  uint8_t colour;
};

// The minor count and the error (2tm + D) mod 2D at step t.
struct Step {
  int32_t k;
  uint32_t e;
};

Step step_at(const Line& l, int32_t t) {
  const uint32_t tm = static_cast<uint32_t>(t) * l.minor;
  const uint32_t q = tm / l.major, r = tm % l.major;
  Step s;
  s.k = static_cast<int32_t>(q);
  s.e = 2 * r + l.major;
  if (2 * r >= l.major) {
    s.k += 1;
    s.e -= 2u * l.major;
  }
  return s;
}

// The first step whose minor count is at least j: ceil((2jD - D) / 2m), which is 0 or less
// for j = 0. With the slack 2m * T - (2jD - D), in [0, 2m), so that it can be stepped on.
struct RunStart {
  int32_t t;
  int32_t slack;
};

RunStart run_start(const Line& l, int32_t j) {
  const uint32_t a = static_cast<uint32_t>(j) * l.major;  // j <= m + 1: fits 32 bits
  const uint32_t q = a / l.minor, r = a % l.minor;
  const int32_t twice_m = 2 * static_cast<int32_t>(l.minor);
  const int32_t v = static_cast<int32_t>(2 * r) - l.major;  // -D .. 2m - D - 2
  const int32_t c = v > 0 ? 1 : -static_cast<int32_t>(static_cast<uint32_t>(-v) / static_cast<uint32_t>(twice_m));
  RunStart s;
  s.t = static_cast<int32_t>(q) + c;
  s.slack = twice_m * c - static_cast<int32_t>(2 * r) + l.major;
  return s;
}

// The first step of run j + stride from that of run j: the numerator grows by 2D * stride.
struct RunStepper {
  int32_t whole, part, twice_m;
  void advance(RunStart& s) const {
    s.t += whole;
    s.slack -= part;
    if (s.slack < 0) {
      s.slack += twice_m;
      s.t += 1;
    }
  }
};

RunStepper run_stepper(const Line& l, int32_t stride) {
  const uint32_t twice_m = 2u * l.minor;
  const uint32_t grow = 2u * l.major * static_cast<uint32_t>(stride);
  return RunStepper{static_cast<int32_t>(grow / twice_m), static_cast<int32_t>(grow % twice_m), static_cast<int32_t>(twice_m)};
}

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

// Steps whose coordinate a0 + s * t lies in lo .. hi, intersected with [*ta, *tb].
void limit_steps(int32_t a0, int32_t s, int32_t lo, int32_t hi, int32_t* ta, int32_t* tb) {
  const int32_t first = s > 0 ? lo - a0 : a0 - hi;
  const int32_t last = s > 0 ? hi - a0 : a0 - lo;
  *ta = max32(*ta, first);
  *tb = min32(*tb, last);
}

uint16_t offset_of(const Line& l, int32_t x, int32_t y) {
  return page_offset(l.page, static_cast<uint16_t>(x >> 2), static_cast<uint16_t>(y), l.bpl);
}

// Writes the Map Mask only when it changes within one call.
struct MapMask {
  uint8_t last = 0xFF;  // no Map Mask value has its top bits set: the first write always goes out
  void set(uint8_t mask) {
    if (mask == last) return;
    hw_out8(kSequencerData, mask);
    last = mask;
  }
};

// Pixels xl .. xr of one line as a fill row: the edge columns through their masks, the whole
// columns between in one repeated store.
void write_row(const Line& l, MapMask& mm, int32_t xl, int32_t xr, int32_t y) {
  uint16_t dest = offset_of(l, xl, y);
  const int32_t n = (xr >> 2) - (xl >> 2);
  const uint8_t left = left_edge_mask[xl & 3], right = right_edge_mask[(xr + 1) & 3];
  if (n == 0) {
    mm.set(static_cast<uint8_t>(left & right));
    hw_video_write8(dest, l.colour);
    return;
  }
  mm.set(left);
  hw_video_write8(dest, l.colour);
  if (n >= 2) {
    mm.set(0x0F);
    hw_video_fill8(static_cast<uint16_t>(dest + 1), l.colour, static_cast<uint16_t>(n - 1));
  }
  mm.set(right);
  hw_video_write8(static_cast<uint16_t>(dest + n), l.colour);
}

// Shallow lines: consecutive steps with the same minor count form one line's run.
void draw_rows(const Line& l, int32_t ta, int32_t tb) {
  MapMask mm;
  Step s = step_at(l, ta);
  int32_t run_first = ta;
  for (int32_t t = ta;; ++t) {
    const bool last = t == tb;
    Step next = s;
    if (!last) {
      next.e += 2u * l.minor;
      if (next.e >= 2u * l.major) {
        next.e -= 2u * l.major;
        next.k += 1;
      }
    }
    if (last || next.k != s.k) {
      const int32_t xa = l.x0 + l.sx * run_first, xb = l.x0 + l.sx * t;
      write_row(l, mm, min32(xa, xb), max32(xa, xb), l.y0 + l.sy * s.k);
      run_first = t + 1;
    }
    if (last) break;
    s = next;
  }
}

// The steps t of [ta, tb] with t = c modulo 4.
int32_t first_in_class(int32_t ta, int32_t c) { return ta + ((c - ta) & 3); }

// Lines between: x moves every step, so plane p holds every fourth step.
void draw_planes_by_step(const Line& l, int32_t ta, int32_t tb) {
  const int32_t row = static_cast<int32_t>(l.sy) * l.bpl;
  for (int32_t p = 0; p < 4; ++p) {
    int32_t t = first_in_class(ta, l.sx * (p - l.x0));
    if (t > tb) continue;
    hw_out8(kSequencerData, static_cast<uint8_t>(1u << p));
    Step s = step_at(l, t);
    uint16_t dest = offset_of(l, l.x0 + l.sx * t, l.y0 + l.sy * s.k);
    for (;;) {
      hw_video_write8(dest, l.colour);
      t += 4;
      if (t > tb) break;
      dest = static_cast<uint16_t>(dest + l.sx);  // four pixels on: the next column
      s.e += 8u * l.minor;
      while (s.e >= 2u * l.major) {
        s.e -= 2u * l.major;
        dest = static_cast<uint16_t>(dest + row);
      }
    }
  }
}

// Vertical lines: one plane, one column.
void draw_column(const Line& l, int32_t ta, int32_t tb) {
  const uint16_t row = static_cast<uint16_t>(static_cast<int32_t>(l.sy) * l.bpl);
  hw_out8(kSequencerData, static_cast<uint8_t>(1u << (l.x0 & 3)));
  uint16_t dest = offset_of(l, l.x0, l.y0 + l.sy * ta);
  const uint8_t c = l.colour;
  for (uint16_t n = static_cast<uint16_t>(tb - ta + 1); n != 0; --n) {  // at most 65,536 steps: D fits 16 bits
    hw_video_write8(dest, c);
    dest = static_cast<uint16_t>(dest + row);
  }
}

// Steep lines: x stays for a run of steps, one pixel a line; plane p holds every fourth run.
void draw_planes_by_run(const Line& l, int32_t ta, int32_t tb) {
  const uint16_t row = static_cast<uint16_t>(static_cast<int32_t>(l.sy) * l.bpl);
  const int32_t k_first = step_at(l, ta).k, k_last = step_at(l, tb).k;
  const RunStepper by4 = run_stepper(l, 4);
  for (int32_t p = 0; p < 4; ++p) {
    int32_t k = first_in_class(k_first, l.sx * (p - l.x0));
    if (k > k_last) continue;
    hw_out8(kSequencerData, static_cast<uint8_t>(1u << p));
    RunStart begin = run_start(l, k), end = run_start(l, k + 1);
    for (; k <= k_last; k += 4) {
      const int32_t t0 = max32(ta, begin.t), t1 = min32(tb, end.t - 1);
      uint16_t dest = offset_of(l, l.x0 + l.sx * k, l.y0 + l.sy * t0);
      for (int32_t t = t0; t <= t1; ++t) {
        hw_video_write8(dest, l.colour);
        dest = static_cast<uint16_t>(dest + row);
      }
      by4.advance(begin);
      by4.advance(end);
    }
  }
}

}  // namespace

uint16_t mx_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour) {
  const ClipArea area = fill_clip_area();
  if (clip_area_empty(area)) return 1;
  const int32_t dx = static_cast<int32_t>(x1) - x0, dy = static_cast<int32_t>(y1) - y0;
  const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  Line l;
  l.x0 = x0;
  l.y0 = y0;
  l.sx = dx < 0 ? -1 : 1;
  l.sy = dy < 0 ? -1 : 1;
  l.x_major = adx > ady;
  l.major = static_cast<uint16_t>(l.x_major ? adx : ady);
  l.minor = static_cast<uint16_t>(l.x_major ? ady : adx);
  l.page = page;
  l.bpl = display_state.bytes_per_line;
  l.colour = static_cast<uint8_t>(colour);

  if (l.major == 0) return mx_put_pixel_clipped(x0, y0, page, colour);

  // The steps whose major coordinate lies inside, then those whose minor count does.
  int32_t ta = 0, tb = l.major;
  const int32_t a0 = l.x_major ? x0 : y0, b0 = l.x_major ? y0 : x0;
  const int32_t sa = l.x_major ? l.sx : l.sy, sb = l.x_major ? l.sy : l.sx;
  limit_steps(a0, sa, l.x_major ? area.left : area.top, l.x_major ? area.right : area.bottom, &ta, &tb);
  if (ta > tb) return 1;
  int32_t ka = 0, kb = l.minor;
  limit_steps(b0, sb, l.x_major ? area.top : area.left, l.x_major ? area.bottom : area.right, &ka, &kb);
  if (ka > kb) return 1;
  if (l.minor != 0) {
    ta = max32(ta, run_start(l, ka).t);
    tb = min32(tb, run_start(l, kb + 1).t - 1);
    if (ta > tb) return 1;
  }

  if (l.minor == 0 && l.x_major) {  // a row: the one run draw_rows would find
    MapMask mm;
    const int32_t xa = l.x0 + l.sx * ta, xb = l.x0 + l.sx * tb;
    write_row(l, mm, min32(xa, xb), max32(xa, xb), l.y0);
  } else if (l.x_major && 4 * ady <= adx)
    draw_rows(l, ta, tb);
  else if (l.x_major || l.minor == l.major)  // at 45 degrees run k is step k: the same pixels, in the same order
    draw_planes_by_step(l, ta, tb);
  else if (l.minor == 0)
    draw_column(l, ta, tb);
  else
    draw_planes_by_run(l, ta, tb);
  return 0;
}

uint16_t mx_horizontal_line(int16_t x0, int16_t x1, int16_t y, uint16_t page, uint16_t colour) {
  return mx_line(x0, y, x1, y, page, colour);
}

uint16_t mx_vertical_line(int16_t x, int16_t y0, int16_t y1, uint16_t page, uint16_t colour) {
  return mx_line(x, y0, x, y1, page, colour);
}
