// The library's routines on a real PC, each timed with channel 0 of the interval timer beside a
// hand-written loop that does the same bus work (reference_loops.S), in the same run, in the
// 320 x 200 mode. Before the timing, routine and reference each run once from the same display
// memory and colour table, which must come out the same: the reference does all of the
// routine's work. Exit code 1 when a pair differs or a routine changes nothing.
//   BENCH    one line per routine: its ticks per call, the reference's, and their ratio
#include <stdio.h>
#include <string.h>

#include "bench/dos/reference_loops.h"
#include "examples/game/enemies.h"
#include "display/display.h"
#include "draw/draw.h"
#include "game/game.h"
#include "palette/palette.h"
#include "platform/hw.h"
#include "text/text.h"
#include "vsync/retrace_wait.h"

namespace {

constexpr uint16_t kBytesPerLine = 80;
constexpr uint16_t kPage0 = 0;
constexpr uint16_t kPage1 = 16000;
constexpr uint16_t kPage2 = 32000;
constexpr uint8_t kSamples = 7;  // samples per figure, of which the median counts

// ---- Shared inputs ------------------------------------------------------------------------------

constexpr uint8_t kBallColumns = 8, kBallLines = 32;
uint8_t ball_bytes[2 + 4 * kBallColumns * kBallLines];
uint8_t capture_bytes[sizeof ball_bytes];
const PlanarBitmap* ball = reinterpret_cast<const PlanarBitmap*>(ball_bytes);
PlanarBitmap* capture = reinterpret_cast<PlanarBitmap*>(capture_bytes);

constexpr uint8_t kWideColumns = 64, kWideLines = 32;  // 256 x 32: rows long enough to hide their cost
uint8_t wide_bytes[2 + 4 * kWideColumns * kWideLines];
PlanarBitmap* wide = reinterpret_cast<PlanarBitmap*>(wide_bytes);

const uint8_t pattern[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const char caption[] = "Tripple Buffering and interrupt driven";

constexpr uint16_t kPaletteColours = 60;  // one group, begun at a retrace start, no wait after it
uint8_t palette[3 * kPaletteColours];

// The shaded ball of concentric discs, as the demo draws and captures it; the wide bitmap's size.
void make_bitmaps(void) {
  for (uint16_t r = 16; r >= 1; --r)
    mx_filled_circle(static_cast<uint16_t>(16 - r), static_cast<uint16_t>(16 - r), static_cast<uint16_t>(2 * r),
                     static_cast<uint16_t>(32 - r), kPage2);
  mx_get_bitmap(0, 0, kBallColumns, kBallLines, kPage2, reinterpret_cast<PlanarBitmap*>(ball_bytes));
  wide->width = kWideColumns;
  wide->height = kWideLines;
}

// The state every check starts from: display memory cleared but for a source page of varied
// pixels, the colour table's first entries one grey, the ball's capture empty but for its
// header, the wide bitmap a pattern.
void prepare(void) {
  memset(capture_bytes, 0, sizeof capture_bytes);
  capture->width = kBallColumns;
  capture->height = kBallLines;
  for (uint16_t i = 2; i < sizeof wide_bytes; ++i) wide_bytes[i] = static_cast<uint8_t>(i * 7);
  mx_clear_video_memory();
  mx_pattern_rect(0, 0, 320, 200, kPage1, pattern);
  for (uint16_t d = 10; d < 160; d += 20) mx_circle(static_cast<uint16_t>(d / 2), static_cast<uint16_t>(d / 4), d, d, kPage1);
  mx_printf(3, 100, kPage1, 7, "%s", caption);
  for (uint16_t i = 0; i < kPaletteColours; ++i) mx_set_color(i, 20, 20, 20);
}

// ---- What each pair computes beforehand -----------------------------------------------------

uint16_t page_offset(uint16_t page, int16_t x, int16_t y) {
  return static_cast<uint16_t>(page + static_cast<uint16_t>(y) * kBytesPerLine + static_cast<uint16_t>(x >> 2));
}

// Columns x0 div 4 to (x1 - 1) div 4, at least two of them.
RefSpan span_of(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page) {
  RefSpan s{};
  const uint16_t columns = static_cast<uint16_t>(((x1 - 1) >> 2) - (x0 >> 2) + 1);
  s.dest = page_offset(page, x0, y0);
  s.lines = static_cast<uint16_t>(y1 - y0);
  s.middle = static_cast<uint16_t>(columns - 2);
  s.step = static_cast<uint16_t>(kBytesPerLine - columns);
  s.left = left_edge_mask[x0 & 3];
  s.right = right_edge_mask[x1 & 3];
  s.pattern_line = static_cast<uint8_t>(y0 & 3);
  s.pattern = pattern;
  return s;
}

// Block k of a bitmap put at (x, y) holds the pixels x + 4j + k (x - 4j - k when mirrored): plane
// (x +- k) mod 4, first column (x +- k) div 4. Only the columns and lines inside the clipping
// rectangle (inclusive, columns of 4 pixels) are kept.
RefBitmap bitmap_blocks(int16_t x, int16_t y, uint16_t page, const uint8_t* pixels, int16_t w, int16_t h, bool mirrored,
                        int16_t clip_left, int16_t clip_top, int16_t clip_right, int16_t clip_bottom) {
  RefBitmap b{};
  int16_t r0 = y < clip_top ? static_cast<int16_t>(clip_top - y) : 0;
  int16_t r1 = y + h - 1 > clip_bottom ? static_cast<int16_t>(clip_bottom - y) : static_cast<int16_t>(h - 1);
  for (int16_t k = 0; k < 4; ++k) {
    RefBlock& block = b.block[k];
    const int16_t px = mirrored ? static_cast<int16_t>(x - k) : static_cast<int16_t>(x + k);
    const int16_t c0 = static_cast<int16_t>(px >> 2);
    int16_t j0 = 0, j1 = static_cast<int16_t>(w - 1);
    if (mirrored) {  // column c0 - j
      if (c0 - j1 < clip_left) j1 = static_cast<int16_t>(c0 - clip_left);
      if (c0 > clip_right) j0 = static_cast<int16_t>(c0 - clip_right);
    } else {
      if (c0 < clip_left) j0 = static_cast<int16_t>(clip_left - c0);
      if (c0 + j1 > clip_right) j1 = static_cast<int16_t>(clip_right - c0);
    }
    const int16_t width = static_cast<int16_t>(j1 - j0 + 1);
    const int16_t first_column = mirrored ? static_cast<int16_t>(c0 - j0) : static_cast<int16_t>(c0 + j0);
    block.video = static_cast<uint16_t>(page + static_cast<uint16_t>(y + r0) * kBytesPerLine + static_cast<uint16_t>(first_column));
    block.memory = static_cast<RefMemory>(reinterpret_cast<uintptr_t>(pixels + k * w * h + r0 * w + j0));
    block.rows = static_cast<uint16_t>(r1 - r0 + 1);
    block.width = static_cast<uint16_t>(width);
    block.video_skip = static_cast<uint16_t>(mirrored ? kBytesPerLine + width : kBytesPerLine - width);
    block.memory_skip = static_cast<uint16_t>(w - width);
    block.plane = static_cast<uint8_t>(px & 3);
  }
  return b;
}

RefBitmap unclipped_blocks(int16_t x, int16_t y, uint16_t page, const PlanarBitmap* bitmap, bool mirrored) {
  return bitmap_blocks(x, y, page, reinterpret_cast<const uint8_t*>(bitmap) + 2, bitmap->width, bitmap->height, mirrored,
                       -0x4000, -0x4000, 0x3FFF, 0x3FFF);
}

// The circle walk's starting state: pairs of points at the four extremes of the circle
// inscribed in the d x d square at (x, y).
RefCircle circle_start(uint16_t x, uint16_t y, uint16_t d, uint16_t page, uint8_t colour) {
  RefCircle c{};
  const uint16_t r = static_cast<uint16_t>((d - 1) >> 1), s = static_cast<uint16_t>((d - 1) & 1);
  const uint16_t bottom = static_cast<uint16_t>(y + d - 1), right = static_cast<uint16_t>(x + d - 1);
  const uint16_t column[4] = {static_cast<uint16_t>(x + r + s), right, static_cast<uint16_t>(x + r), x};
  const uint16_t row1[4] = {y, static_cast<uint16_t>(y + r), y, static_cast<uint16_t>(y + r)};
  const uint16_t row2[4] = {bottom, static_cast<uint16_t>(y + r + s), bottom, static_cast<uint16_t>(y + r + s)};
  for (int k = 0; k < 4; ++k) {
    c.first[k] = page_offset(page, static_cast<int16_t>(column[k]), static_cast<int16_t>(row1[k]));
    c.second[k] = page_offset(page, static_cast<int16_t>(column[k]), static_cast<int16_t>(row2[k]));
    c.planes[k] = static_cast<uint8_t>(0x11 << (column[k] & 3));
  }
  c.e = static_cast<int16_t>(1 - d);
  c.a = 0;
  c.b = static_cast<uint16_t>(d + 1);
  c.line = kBytesPerLine;
  c.colour = colour;
  return c;
}

// ---- The pairs ------------------------------------------------------------------------------

RefSpan full_fill, small_fill, full_pattern;
RefCopy full_copy, half_shift;
RefBitmap get_blocks, wide_get_blocks, wide_put_blocks, put_blocks, masked_blocks, clipped_blocks, mirror_blocks;
RefText caption_text;
RefPalette palette_load;
RefCircle outline, disc;
RefSpan row_line;
RefRun column_line, diagonal_line[4];
RefPoints scattered;

// Pixels spread over the page, every plane and many lines.
constexpr uint8_t kPoints = 64;
int16_t points[2 * kPoints];
void put_points(void) {
  for (uint8_t i = 0; i < kPoints; ++i) mx_put_pixel(points[2 * i], points[2 * i + 1], kPage0, 14);
}

// The lines: a row, a column and a 45-degree line down to the right, inside the clipping
// rectangle.
constexpr int16_t kRowX0 = 10, kRowX1 = 300, kRowY = 60;
constexpr int16_t kColumnX = 101, kColumnY0 = 10, kColumnY1 = 190;
constexpr int16_t kDiagonalX = 30, kDiagonalY = 5, kDiagonalSteps = 180;

constexpr int16_t kClipLeft = 2, kClipTop = 0, kClipRight = 77, kClipBottom = 199;

void set_up_references(void) {
  full_fill = span_of(0, 0, 320, 200, kPage0);
  full_fill.colour = 5;
  small_fill = span_of(101, 50, 133, 82, kPage0);
  small_fill.colour = 9;
  full_pattern = span_of(0, 0, 320, 200, kPage0);

  // Copy: columns 0 to 79 of the source page, the edges trimmed at x = 1 and x = 318.
  RefSpan shape = span_of(1, 0, 319, 200, kPage1);
  full_copy = RefCopy{shape.dest, page_offset(kPage0, 1, 0), shape.lines, shape.step, shape.step, shape.middle,
                      shape.left, shape.right};
  // Shift: columns 3 to 78 of lines 50 to 149, three columns left and 50 lines up (a forward walk).
  half_shift = RefCopy{page_offset(kPage1, 12, 50), page_offset(kPage1, 0, 0), 100, 4, 4, 76, 0, 0};

  get_blocks = RefBitmap{};
  const uint8_t* capture_pixels = capture_bytes + 2;
  for (int k = 0; k < 4; ++k) {  // a capture reads the blocks a put would write
    RefBlock b = unclipped_blocks(64, 20, kPage1, ball, false).block[k];
    get_blocks.block[k] = RefBlock{b.video, static_cast<RefMemory>(reinterpret_cast<uintptr_t>(capture_pixels + k * 8 * 32)),
                                   b.rows, b.width, b.video_skip, b.memory_skip, b.plane, 0};
  }
  // The wide bitmap: a capture of the source page at x = 30, put back at x = 33 on the other.
  wide_put_blocks = unclipped_blocks(33, 150, kPage0, wide, false);
  wide_get_blocks = unclipped_blocks(30, 100, kPage1, wide, false);
  for (int k = 0; k < 4; ++k) {  // the capture's blocks are in bitmap order: page plane (x + k) mod 4
    RefBlock& b = wide_get_blocks.block[k];
    b.memory = static_cast<RefMemory>(reinterpret_cast<uintptr_t>(wide_bytes + 2 + k * kWideColumns * kWideLines));
  }
  put_blocks = unclipped_blocks(1, 10, kPage0, ball, false);
  masked_blocks = unclipped_blocks(150, 90, kPage0, ball, false);
  mirror_blocks = unclipped_blocks(150, 90, kPage0, ball, true);
  clipped_blocks = bitmap_blocks(1, 40, kPage0, ball_bytes + 2, kBallColumns, kBallLines, false, kClipLeft, kClipTop, kClipRight,
                                 kClipBottom);

  caption_text = RefText{caption, page_offset(kPage0, 2, 120), 2, 20, font_state.rom_font_8x8, FontState::bit_reverse_table,
                         kBytesPerLine};
  for (uint16_t i = 0; i < sizeof palette; ++i) palette[i] = static_cast<uint8_t>(i * 7 % 64);
  palette_load = RefPalette{palette, kPaletteColours, 0};
  row_line = span_of(kRowX0, kRowY, kRowX1 + 1, kRowY + 1, kPage0);
  row_line.colour = 3;
  column_line = RefRun{page_offset(kPage0, kColumnX, kColumnY0), static_cast<uint16_t>(kColumnY1 - kColumnY0 + 1), kBytesPerLine,
                       static_cast<uint8_t>(1u << (kColumnX & 3)), 4};
  for (int16_t k = 0; k < 4; ++k)  // pixels t = k, k + 4, ... of the steps 0 .. kDiagonalSteps lie in one plane
    diagonal_line[k] = RefRun{page_offset(kPage0, static_cast<int16_t>(kDiagonalX + k), static_cast<int16_t>(kDiagonalY + k)),
                              static_cast<uint16_t>((kDiagonalSteps - k) / 4 + 1), 4 * kBytesPerLine + 1,
                              static_cast<uint8_t>(1u << ((kDiagonalX + k) & 3)), 6};
  for (uint8_t i = 0; i < kPoints; ++i) {
    points[2 * i] = static_cast<int16_t>(8 + (i * 37) % 300);
    points[2 * i + 1] = static_cast<int16_t>((i * 53) % 199);
  }
  scattered = RefPoints{points, kPoints, kPage0, kBytesPerLine, 14};
  outline = circle_start(100, 40, 120, kPage0, 12);
  disc = circle_start(100, 40, 120, kPage0, 13);
}

// The caption a character at a time, as the formatted output draws it once formatted.
void put_caption(void) {
  uint16_t x = 2;
  for (const char* c = caption; *c != 0; ++c) x = static_cast<uint16_t>(x + mx_put_char(static_cast<uint8_t>(*c), x, 120, kPage0, 20));
}

struct Pair {
  const char* name;
  void (*routine)(void);
  void (*reference)(void);
  uint8_t repeats;       // calls per timed sample, so that a sample is thousands of ticks long
  bool from_retrace;     // one call that waits for the next retrace start: its time less a frame's
};

const Pair pairs[] = {
    {"fill 320 x 200", [] { mx_fill_rect(0, 0, 320, 200, kPage0, 5); }, [] { ref_fill(&full_fill); }, 4, false},
    {"fill 32 x 32", [] { mx_fill_rect(101, 50, 133, 82, kPage0, 9); }, [] { ref_fill(&small_fill); }, 32, false},
    {"pattern 320 x 200", [] { mx_pattern_rect(0, 0, 320, 200, kPage0, pattern); }, [] { ref_pattern(&full_pattern); }, 4, false},
    {"copy 318 x 200", [] { mx_copy_video_rect(1, 0, 319, 200, 1, 0, kPage1, kPage0, 320, 320); }, [] { ref_copy(&full_copy); }, 2,
     false},
    {"shift 304 x 100", [] { mx_shift_rect(12, 50, 311, 149, 0, 0, kPage1); }, [] { ref_shift(&half_shift); }, 4, false},
    {"get bitmap 32 x 32", [] { mx_get_bitmap(64, 20, kBallColumns, kBallLines, kPage1, capture); }, [] { ref_get(&get_blocks); },
     32, false},
    {"get bitmap 256 x 32", [] { mx_get_bitmap(30, 100, kWideColumns, kWideLines, kPage1, wide); },
     [] { ref_get(&wide_get_blocks); }, 4, false},
    {"put bitmap 256 x 32", [] { mx_put_bitmap(33, 150, kPage0, wide); }, [] { ref_put(&wide_put_blocks); }, 4, false},
    {"put bitmap 32 x 32", [] { mx_put_bitmap(1, 10, kPage0, ball); }, [] { ref_put(&put_blocks); }, 32, false},
    {"masked put 32 x 32", [] { mx_put_masked_bitmap(150, 90, kPage0, ball); }, [] { ref_put_masked(&masked_blocks); }, 16,
     false},
    {"masked put, clipped", [] { mx_put_masked_bitmap_clip_xy(1, 40, kPage0, ball); }, [] { ref_put_masked(&clipped_blocks); },
     16, false},
    {"masked put, mirrored", [] { mx_put_masked_bitmap_mirror(150, 90, kPage0, ball, 1); },
     [] { ref_put_masked_mirror(&mirror_blocks); }, 16, false},
    {"circle d = 120", [] { mx_circle(100, 40, 120, 12, kPage0); }, [] { ref_circle(&outline); }, 16, false},
    {"filled circle d = 120", [] { mx_filled_circle(100, 40, 120, 13, kPage0); }, [] { ref_filled_circle(&disc); }, 4, false},
    {"horizontal line 291", [] { mx_horizontal_line(kRowX0, kRowX1, kRowY, kPage0, 3); }, [] { ref_fill(&row_line); }, 32,
     false},
    {"vertical line 181", [] { mx_vertical_line(kColumnX, kColumnY0, kColumnY1, kPage0, 4); }, [] { ref_runs(&column_line, 1); },
     8, false},
    {"diagonal line 181", [] { mx_line(kDiagonalX, kDiagonalY, kDiagonalX + kDiagonalSteps, kDiagonalY + kDiagonalSteps, kPage0, 6); },
     [] { ref_runs(diagonal_line, 4); }, 8, false},
    {"put_pixel, 64 pixels", put_points, [] { ref_pixels(&scattered); }, 8, false},
    {"printf, 38 characters", [] { mx_printf(2, 120, kPage0, 20, caption); }, [] { ref_text(&caption_text); }, 8, false},
    {"put_char, 38 characters", put_caption, [] { ref_text(&caption_text); }, 8, false},
    {"palette, 60 colours", [] { mx_put_palette_raw(palette, kPaletteColours, 0); }, [] { ref_palette(&palette_load); }, 1, true},
    // Not a hand loop here: a compiled sprite (the game example's mine, written by mximg) beside
    // the masked put of the same bitmap, which draws the same pixels testing every byte.
    {"compiled sprite 16 x 16, beside its masked put", [] { mx_put_compiled_sprite(151, 90, kPage0, enemies_compiled[0]); },
     [] { mx_put_masked_bitmap(151, 90, kPage0, enemies_bitmaps[0]); }, 32, false},
};

// ---- Measuring ------------------------------------------------------------------------------

// Ticks of channel 0 (counting down in mode 2 from 65,536) for `repeats` calls, interrupts off
// meanwhile so that nothing else runs; from a retrace start when asked.
uint16_t sample(void (*run)(void), uint8_t repeats, bool from_retrace) {
  hw_disable_interrupts();
  if (from_retrace) {
    while (hw_in8(0x3DA) & 0x08) {
    }
    while (!(hw_in8(0x3DA) & 0x08)) {
    }
  }
  const uint16_t start = latch_timer_count();
  for (uint8_t i = 0; i < repeats; ++i) run();
  const uint16_t end = latch_timer_count();
  hw_enable_interrupts();
  return static_cast<uint16_t>(start - end);
}

// The median of a few samples: the emulator's retrace timing now and then puts one off by a
// few hundred instructions, either way.
uint16_t typical(void (*run)(void), uint8_t repeats, bool from_retrace) {
  uint16_t t[kSamples];
  for (uint8_t k = 0; k < kSamples; ++k) {
    const uint16_t v = sample(run, repeats, from_retrace);
    uint8_t i = k;
    for (; i > 0 && t[i - 1] > v; --i) t[i] = t[i - 1];
    t[i] = v;
  }
  return t[kSamples / 2];
}

void nothing(void) {}

// Display memory, all four planes, the colour table and the capture, hashed.
uint32_t machine_hash(void) {
  uint32_t h = 2166136261u;
  for (uint16_t i = 0; i < sizeof capture_bytes; ++i) h = (h ^ capture_bytes[i]) * 16777619u;
  for (uint16_t i = 0; i < sizeof wide_bytes; ++i) h = (h ^ wide_bytes[i]) * 16777619u;
  uint8_t bytes[768];
  hw_out8(0x3CE, 0x04);  // Read Map Select
  for (uint8_t plane = 0; plane < 4; ++plane) {
    hw_out8(0x3CF, plane);
    uint16_t at = 0;
    do {
      hw_video_read_block8(bytes, at, 512);
      for (uint16_t i = 0; i < 512; ++i) h = (h ^ bytes[i]) * 16777619u;
      at = static_cast<uint16_t>(at + 512);
    } while (at != 0);
  }
  hw_out8(0x3C7, 0);
  hw_in8_block(0x3C9, bytes, sizeof bytes);
  for (uint16_t i = 0; i < sizeof bytes; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

void print(const char* text) { hw_write_stdout(text, static_cast<uint16_t>(strlen(text))); }

// Routine and reference from the same state: the same pixels and colours afterwards, and not
// the ones before.
bool same_work(const Pair& p) {
  prepare();
  const uint32_t before = machine_hash();
  p.routine();
  const uint32_t routine = machine_hash();
  prepare();
  p.reference();
  const uint32_t reference = machine_hash();
  char line[96];
  if (routine == before) {
    snprintf(line, sizeof line, "%s: the routine changed nothing\n", p.name);
  } else if (reference != routine) {
    snprintf(line, sizeof line, "%s: the reference's pixels or colours are not the routine's\n", p.name);
  } else {
    return true;
  }
  print(line);
  return false;
}

}  // namespace

int main() {
  mx_set_mode(0, 320);
  mx_text_init();
  hw_out8(0x43, 0x34);  // channel 0 in mode 2 from 65,536: a count that falls by one per tick
  hw_out8(0x40, 0);
  hw_out8(0x40, 0);
  make_bitmaps();
  set_up_references();
  mx_set_clip_rect(kClipLeft, kClipTop, kClipRight, kClipBottom);

  bool ok = true;
  for (const Pair& p : pairs) ok = same_work(p) && ok;

  static char report[sizeof pairs / sizeof pairs[0]][96];
  int n = 0;
  for (const Pair& p : pairs) {
    const uint16_t base = typical(p.from_retrace ? ref_retrace_start : nothing, p.repeats, p.from_retrace);
    const uint16_t routine = static_cast<uint16_t>(typical(p.routine, p.repeats, p.from_retrace) - base);
    const uint16_t reference = static_cast<uint16_t>(typical(p.reference, p.repeats, p.from_retrace) - base);
    const uint32_t per_mille = reference != 0 ? static_cast<uint32_t>(routine) * 1000u / reference : 0;
    snprintf(report[n++], sizeof report[0], "%s: %u ticks, reference %u ticks, ratio %lu.%03lu\n", p.name,
             static_cast<unsigned>(routine / p.repeats), static_cast<unsigned>(reference / p.repeats),
             static_cast<unsigned long>(per_mille / 1000), static_cast<unsigned long>(per_mille % 1000));
  }

  hw_out8(0x43, 0x36);  // channel 0 back to the standard square wave
  hw_out8(0x40, 0);
  hw_out8(0x40, 0);
  mx_set_text_mode();
  for (int i = 0; i < n; ++i) print(report[i]);
  return ok ? 0 : 1;
}
