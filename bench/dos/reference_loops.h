// Hand-written loops in assembly (reference_loops.S, reference_loops32.S for the 32-bit form) that do the bus work of the library's
// routines with nothing else around it: the same port writes, the same stores, loads and string
// instructions, the geometry worked out beforehand by the caller. Each takes a near pointer to
// its parameters, whose layout the assembly reads at fixed offsets (checked below).
#pragma once

#include <stddef.h>
#include <stdint.h>

// A rectangle's lines: left edge column, middle columns with all planes, right edge column.
struct RefSpan {
  uint16_t dest;         // 0: first column of the first line
  uint16_t lines;        // 2
  uint16_t step;         // 4: from past a line's last column to the next line's first
  uint16_t middle;       // 6: whole columns between the edges
  uint8_t left;          // 8: Map Mask of the edge columns
  uint8_t right;         // 9
  uint8_t colour;        // 10
  uint8_t pattern_line;  // 11: the pattern's row for the first line, 0 to 3
  const uint8_t* pattern;  // 12: 16 bytes, the pattern
};
static_assert(offsetof(RefSpan, left) == 8 && offsetof(RefSpan, pattern) == 12, "RefSpan layout");

// A rectangle moved through the latches: the same shape in two places.
struct RefCopy {
  uint16_t src;       // 0
  uint16_t dst;       // 2
  uint16_t lines;     // 4
  uint16_t src_step;  // 6
  uint16_t dst_step;  // 8
  uint16_t middle;    // 10: columns between the edges; for a shift, the columns of a line
  uint8_t left;       // 12
  uint8_t right;      // 13
};
static_assert(offsetof(RefCopy, middle) == 10 && offsetof(RefCopy, right) == 13, "RefCopy layout");

// An address in ordinary memory: a near address (an offset in the one segment) in the tiny
// model, a flat one in the 32-bit form (reference_loops32.S).
// The skips of a block's rows are as wide as the registers they are added to.
#ifdef MX_DOS32
typedef uint32_t RefMemory;
typedef uint32_t RefSkip;
#else
typedef uint16_t RefMemory;
typedef uint16_t RefSkip;
#endif

// One plane block of a planar bitmap and where it lies on the page.
struct RefBlock {
  uint16_t video;        // 0: offset of the first byte on the page
  RefMemory memory;      // 2 (4 in the 32-bit form): address of the first bitmap byte
  uint16_t rows;         // 4 (8)
  uint16_t width;        // 6 (10): bytes per row
  RefSkip video_skip;    // 8 (12): from past a row's last byte to the next row's first
  RefSkip memory_skip;   // 10 (16)
  uint8_t plane;         // 12 (20)
  uint8_t unused;
};
#ifdef MX_DOS32
static_assert(sizeof(RefBlock) == 24 && offsetof(RefBlock, memory) == 4 && offsetof(RefBlock, video_skip) == 12 &&
                  offsetof(RefBlock, plane) == 20,
              "RefBlock layout");
#else
static_assert(sizeof(RefBlock) == 14 && offsetof(RefBlock, plane) == 12, "RefBlock layout");
#endif

struct RefBitmap {
  RefBlock block[4];
};

// A line of text in an 8 x 8 font, every character at the same x mod 4.
struct RefText {
  const char* text;            // 0: zero-terminated
  uint16_t dest;               // 4: the first character's top left column
  uint8_t shift;               // 6: x mod 4
  uint8_t colour;              // 7
  const uint8_t* font;         // 8: 8 rows per character, from code 0
  const uint8_t* translation;  // 12: row byte to bit 0 = leftmost dot
  uint16_t bytes_per_line;     // 16
};
static_assert(offsetof(RefText, font) == 8 && offsetof(RefText, bytes_per_line) == 16, "RefText layout");

// A direct palette load: from the start of a retrace, index and components colour by colour.
struct RefPalette {
  const uint8_t* triplets;  // 0
  uint16_t count;           // 4
  uint8_t first;            // 6
};
static_assert(offsetof(RefPalette, count) == 4 && offsetof(RefPalette, first) == 6, "RefPalette layout");

// The eight points of a circle's walk as four pairs that share a column, and the recurrence.
struct RefCircle {
  uint16_t first[4];   // 0
  uint16_t second[4];  // 8
  uint8_t planes[4];   // 16: plane bit in both nibbles
  int16_t e;           // 20
  uint16_t a;          // 22
  uint16_t b;          // 24
  uint16_t line;       // 26: bytes per line
  uint8_t colour;      // 28
};
static_assert(offsetof(RefCircle, planes) == 16 && offsetof(RefCircle, colour) == 28, "RefCircle layout");

// Pixels given by their positions: per pixel its offset (y * bytes_per_line + x / 4 + page) and
// its plane worked out, one Map Mask write and one store.
struct RefPoints {
  const int16_t* points;    // 0: x, y pairs
  uint16_t count;           // 4
  uint16_t page;            // 6
  uint16_t bytes_per_line;  // 8
  uint8_t colour;           // 10
};
static_assert(offsetof(RefPoints, count) == 4 && offsetof(RefPoints, colour) == 10, "RefPoints layout");

// Pixels of one plane a fixed step apart: a column (the step a line) or the pixels of a 45-degree
// line in one plane (four lines and a column on). Per run one Map Mask write, then a store each.
struct RefRun {
  uint16_t dest;   // 0: the first pixel's offset
  uint16_t count;  // 2
  uint16_t step;   // 4
  uint8_t plane;   // 6: Map Mask
  uint8_t colour;  // 7
};
static_assert(offsetof(RefRun, plane) == 6 && sizeof(RefRun) == 8, "RefRun layout");

extern "C" {
void ref_pixels(const RefPoints* p);
void ref_runs(const RefRun* runs, uint16_t n);  // n runs one after the other
void ref_fill(const RefSpan* s);
void ref_pattern(const RefSpan* s);
void ref_copy(const RefCopy* c);
void ref_shift(const RefCopy* c);
void ref_get(const RefBitmap* b);
void ref_put(const RefBitmap* b);
void ref_put_masked(const RefBitmap* b);
void ref_put_masked_mirror(const RefBitmap* b);
void ref_text(const RefText* t);
void ref_palette(const RefPalette* p);
void ref_retrace_start(void);  // the wait that begins a direct palette load, alone
void ref_circle(const RefCircle* c);
void ref_filled_circle(const RefCircle* c);
}
