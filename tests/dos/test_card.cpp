#include "tests/dos/test_card.h"

#include <stdio.h>
#include <string.h>

#include "display/display.h"
#include "draw/draw.h"
#include "image/image.h"
#include "palette/palette.h"
#include "platform/hw.h"
#include "text/text.h"
#include "vsync/vsync.h"

namespace {

// ---- Arguments --------------------------------------------------------------------------------

bool parse_count(const char* s, uint32_t limit, uint32_t* out) {
  uint32_t v = 0;
  if (*s == 0) return false;
  for (; *s != 0; ++s) {
    if (*s < '0' || *s > '9') return false;
    v = v * 10 + static_cast<uint32_t>(*s - '0');
    if (v > limit) return false;
  }
  *out = v;
  return true;
}

// ---- Data of the card -------------------------------------------------------------------------

// A proportional user font of digits, '-' and '.', 5 rows high: records for ' ' to '9', each five
// row bytes (bit 0 the leftmost pixel) and the glyph's width.
struct DigitFont {
  uint8_t bytes[4 + 26 * 6];
};

constexpr uint8_t glyph_row(const char* s) {
  uint8_t v = 0;
  for (int i = 0; s[i] != 0; ++i) {
    if (s[i] == '#') v = static_cast<uint8_t>(v | 1u << i);
  }
  return v;
}

constexpr DigitFont make_digit_font() {
  DigitFont f{};
  f.bytes[0] = ' ';
  f.bytes[2] = 5;  // height
  f.bytes[3] = 0;  // proportional
  const char* const digits[10][5] = {
      {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
      {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
      {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
      {"###", "#.#", "###", "..#", "###"},
  };
  for (int ch = ' '; ch <= '9'; ++ch) {
    uint8_t* r = &f.bytes[4 + (ch - ' ') * 6];
    r[5] = 2;  // punctuation without a glyph: a narrow blank
    if (ch >= '0') {
      for (int k = 0; k < 5; ++k) r[k] = glyph_row(digits[ch - '0'][k]);
      r[5] = 4;
    } else if (ch == '-') {
      r[2] = glyph_row("###");
      r[5] = 4;
    } else if (ch == '.') {
      r[4] = glyph_row("#");
      r[5] = 2;
    } else if (ch == ' ') {
      r[5] = 3;
    }
  }
  return f;
}

constexpr DigitFont digit_font = make_digit_font();

// Two 4 x 4 fill patterns: colour of x mod 4 = k in row y mod 4 = r at 4r + k.
constexpr uint8_t pattern_checks[16] = {40, 40, 47, 47, 40, 40, 47, 47, 47, 47, 40, 40, 47, 47, 40, 40};
constexpr uint8_t pattern_stripes[16] = {64, 66, 68, 70, 72, 74, 76, 78, 79, 77, 75, 73, 71, 69, 67, 65};

// Where the copies go through: a layout 64 pixels (16 bytes) wide, past every page of every mode
// and below the fill patterns' scratch bytes.
constexpr uint16_t kScratchOffset = 0xFE00;  // 20 lines of 16 bytes, up to FF3Fh
constexpr uint16_t kScratchWidth = 64;

uint8_t bitmap_buffer[2 + 4 * 3 * 10];  // the captured 12 x 10 image

// A linear image of 12 x 10 pixels, as a paint program keeps one: a diamond of checks in a red
// rim, colour 0 (transparent for the masked puts) around it.
struct LinearImage {
  uint8_t pixels[12 * 10];
};

constexpr LinearImage make_linear_image() {
  LinearImage im{};
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      const int d = (2 * x > 11 ? 2 * x - 11 : 11 - 2 * x) + (2 * y > 9 ? 2 * y - 9 : 9 - 2 * y);
      im.pixels[12 * y + x] = static_cast<uint8_t>(d > 13 ? 0 : d > 9 ? 12 : 64 + ((x ^ y) & 7));
    }
  }
  return im;
}

constexpr LinearImage linear_image = make_linear_image();
uint8_t converted_buffer[2 + 4 * 4 * 10];  // the linear image as a planar bitmap, phase 2: 4 columns

// The card's picture, loaded from CARD.PLI and CARD.PCX: on DOS beside the program, on the
// virtual PC from the folder the build wrote them to. Its colours are 176 to 191.
constexpr uint16_t kImageScratchOffset = 0xFF40;  // 20 lines of 9 bytes, below the patterns' scratch bytes
constexpr uint16_t kImageScratchWidth = 36;
ImageFile card_image;                             // 790 bytes: not on the stack
uint8_t card_image_colours[3 * 16];  // the picture has 12
uint16_t card_image_first, card_image_count;

// The fades' colours, faded in over a few retraces at 160 to 175.
constexpr uint8_t fade_ramp[3 * 8] = {63, 0, 0, 63, 24, 0, 63, 48, 0, 48, 63, 0, 0, 63, 24, 0, 48, 63, 16, 16, 63, 40, 0, 56};
constexpr uint8_t fade_cross[3 * 4] = {63, 63, 63, 40, 40, 40, 20, 20, 20, 8, 8, 8};
constexpr uint8_t fade_target[3 * 6] = {10, 20, 30, 30, 20, 10, 0, 40, 0, 40, 0, 40, 63, 63, 0, 0, 63, 63};
uint8_t palette_struct_buffer[2 + 3 * 16];
uint8_t palette_dark_buffer[2 + 3 * 16];

// The results of the routines that answer, in the order the result squares show them.
uint16_t results[kCardResultCount];
int result_count;

void expect(bool good) {
  if (result_count < kCardResultCount) results[result_count++] = good ? kCardGood : kCardBad;
}

// ---- The retrace routine ------------------------------------------------------------------------

// Runs inside the interrupt, on the private stack. On its eighth call it loads a ramp of its own
// into colours 248 to 255 (black in the default table) with the library's palette load, which
// while the timer runs posts into the mailbox: the slot is always empty when the routine runs.
volatile uint16_t retrace_routine_calls;
uint8_t retrace_ramp[3 * 8];

void retrace_routine(void) {
  uint16_t calls = static_cast<uint16_t>(retrace_routine_calls + 1);
  retrace_routine_calls = calls;
  if (calls == 8) mx_put_palette_raw(retrace_ramp, 8, kCardRampFirst);
}

// ---- The layout ---------------------------------------------------------------------------------

struct Layout {
  int16_t width, height;  // visible
  int16_t split_rows;     // the split-screen area at the bottom
  int16_t main_rows;      // rows of the main area above it
  int pages;              // 1, 2 or 3
};

Layout layout;

// A split screen at the bottom, then as many pages of the main area's height as fit after it.
void set_up_display(int16_t mode) {
  const ModeTable* t = mode_tables[mode];
  layout.width = static_cast<int16_t>(mode_table_width(t));
  layout.height = static_cast<int16_t>(mode_table_height(t));
  // Room for the card's 320 pixels and the pan, in the narrower modes too.
  mx_set_mode(mode, static_cast<int16_t>((layout.width > 320 ? layout.width : 320) + kCardExtraWidth));
  layout.split_rows = card_split_rows(display_state.phys_height);
  layout.main_rows = static_cast<int16_t>(layout.height - layout.split_rows);
  mx_set_split_screen(layout.main_rows);
  uint16_t room = static_cast<uint16_t>(display_state.max_height);
  if (room / 3 >= static_cast<uint16_t>(layout.main_rows)) {
    mx_set_triple_buffer(layout.main_rows);
    layout.pages = 3;
  } else if (room / 2 >= static_cast<uint16_t>(layout.main_rows)) {
    mx_set_double_buffer(layout.main_rows);
    layout.pages = 2;
  } else {
    layout.pages = 1;  // flips then only pan the one page, after the split-screen area
  }
}

// The page to draw into: the hidden one, or with a single page the one on show.
uint16_t drawing_page(void) { return layout.pages > 1 ? display_state.hidden_page : display_state.page_base; }

// Waits with interrupts on until nothing waits in the mailbox's palette slot, so that a direct
// colour-table write cannot be cut into by the interrupt's own (both use the DAC's write index).
void wait_palette_slot_empty(void) {
  while (vsync_requests.palette_count != 0) hw_pause();
}

// The still card is shown panned right by kCardPanX pixels: it is drawn that far right.
int16_t px(int16_t x) { return static_cast<int16_t>(x + kCardPanX); }

void frame_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t page, uint16_t colour) {
  mx_fill_rect(x0, y0, x1, static_cast<int16_t>(y0 + 1), page, colour);
  mx_fill_rect(x0, static_cast<int16_t>(y1 - 1), x1, y1, page, colour);
  mx_fill_rect(x0, y0, static_cast<int16_t>(x0 + 1), y1, page, colour);
  mx_fill_rect(static_cast<int16_t>(x1 - 1), y0, x1, y1, page, colour);
}

// Fills of every width from 1 to 16 pixels, starting at each x mod 4 in turn, so that a wrong
// plane or edge mask shows as a torn or misplaced pixel.
void draw_edge_strip(uint16_t page) {
  for (int16_t k = 0; k < 16; ++k) {
    int16_t x = px(static_cast<int16_t>(8 + k * 19 + k % 4));
    mx_fill_rect(x, 3, static_cast<int16_t>(x + k + 1), 16, page, static_cast<uint16_t>(32 + k));
  }
}

// Pattern fills anchored at the page origin, and clipped solid and pattern fills against a
// clipping rectangle drawn as a frame just outside it.
void draw_fills(uint16_t page) {
  mx_pattern_rect(px(5), 21, px(37), 45, page, pattern_checks);
  mx_pattern_rect(px(6), 47, px(38), 67, page, pattern_stripes);  // starts at x mod 4 = 3, y mod 4 = 3

  int16_t left = px(48) / 4, right = px(96) / 4;  // the fills' right and bottom bounds are exclusive
  frame_rect(static_cast<int16_t>(4 * left - 1), 23, static_cast<int16_t>(4 * right + 1), 65, page, 7);
  mx_set_clip_rect(left, 24, right, 64);
  expect(mx_fill_rect_clipped(px(40), 28, px(60), 36, page, 33) != 1);   // cut on the left
  expect(mx_fill_rect_clipped(px(85), 20, px(110), 30, page, 34) != 1);  // cut at the top and right
  expect(mx_pattern_rect_clipped(px(42), 50, px(99), 70, page, pattern_checks) != 1);  // left, right, bottom
  expect(mx_fill_rect_clipped(px(62), 38, px(71), 46, page, 36) != 1);   // inside
  expect(mx_fill_rect_clipped(px(200), 30, px(210), 40, page, 35) == 1);  // wholly outside: rejected
}

// Outlines and discs of odd and even diameters, and concentric discs like the demo's ball.
void draw_circles(uint16_t page) {
  static const int16_t outlines[][3] = {{106, 22, 9}, {117, 22, 10}, {130, 22, 25}, {157, 22, 26}};
  for (const auto& c : outlines) mx_circle(static_cast<uint16_t>(px(c[0])), static_cast<uint16_t>(c[1]), static_cast<uint16_t>(c[2]), 44, page);
  static const int16_t discs[][3] = {{186, 22, 1}, {189, 22, 2}, {193, 22, 7}, {106, 50, 8}, {116, 50, 15}, {133, 50, 16}};
  for (const auto& c : discs) mx_filled_circle(static_cast<uint16_t>(px(c[0])), static_cast<uint16_t>(c[1]), static_cast<uint16_t>(c[2]), 45, page);
  for (int16_t r = 8; r >= 1; --r) {
    mx_filled_circle(static_cast<uint16_t>(px(static_cast<int16_t>(158 + 8 - r))), static_cast<uint16_t>(50 + 8 - r),
                     static_cast<uint16_t>(2 * r), static_cast<uint16_t>(80 + 2 * r - 1), page);
  }
  mx_circle(static_cast<uint16_t>(px(180)), 48, 19, 14, page);
  mx_filled_circle(static_cast<uint16_t>(px(184)), 52, 11, 13, page);
}

// An image of 12 x 10 pixels with holes of colour 0, captured at x mod 4 = 1 and put back plain,
// transparent over a pattern, and mirrored both ways.
void draw_bitmaps(uint16_t page) {
  int16_t x = px(204), y = 22;
  mx_fill_rect(x, y, static_cast<int16_t>(x + 12), static_cast<int16_t>(y + 10), page, 40);
  mx_fill_rect(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2), static_cast<int16_t>(x + 5),
               static_cast<int16_t>(y + 5), page, 0);
  mx_fill_rect(static_cast<int16_t>(x + 7), static_cast<int16_t>(y + 6), static_cast<int16_t>(x + 12),
               static_cast<int16_t>(y + 10), page, 0);
  mx_fill_rect(x, static_cast<int16_t>(y + 8), static_cast<int16_t>(x + 3), static_cast<int16_t>(y + 10), page, 14);
  mx_filled_circle(static_cast<uint16_t>(x + 6), static_cast<uint16_t>(y + 1), 5, 12, page);
  PlanarBitmap* b = reinterpret_cast<PlanarBitmap*>(bitmap_buffer);
  mx_get_bitmap(static_cast<uint16_t>(x), static_cast<uint16_t>(y), 3, 10, page, b);

  for (int i = 0; i < 4; ++i) {  // backgrounds under the other four
    int16_t bx = px(static_cast<int16_t>(220 + 24 * i));
    mx_pattern_rect(bx, 20, static_cast<int16_t>(bx + 20), 34, page, pattern_stripes);
  }
  mx_put_bitmap(static_cast<uint16_t>(px(223)), 22, page, b);                        // at x mod 4 = 0
  mx_put_masked_bitmap(static_cast<uint16_t>(px(249)), 22, page, b);                 // 2
  mx_put_bitmap_mirror(static_cast<uint16_t>(px(282)), 22, page, b, 1);              // rightmost at 3
  mx_put_masked_bitmap_mirror(static_cast<uint16_t>(px(304)), 22, page, b, 0xFF00);  // rightmost at 1
  mx_put_bitmap_mirror(static_cast<uint16_t>(px(205)), 36, page, b, 0);               // mirror 0: forward
  mx_put_masked_bitmap_mirror(static_cast<uint16_t>(px(222)), 36, page, b, 0);
}

// The six clipped puts, each across another edge of a clipping rectangle drawn as a frame just
// outside it (the clipped puts take its right and bottom bounds as inclusive), and two rejections.
void draw_clipped_bitmaps(uint16_t page) {
  const PlanarBitmap* b = reinterpret_cast<const PlanarBitmap*>(bitmap_buffer);
  int16_t left = px(16) / 4, right = static_cast<int16_t>(px(91) / 4), top = 76, bottom = 116;
  frame_rect(static_cast<int16_t>(4 * left - 1), top - 1, static_cast<int16_t>(4 * right + 5), bottom + 2, page, 7);
  mx_set_clip_rect(left, top, right, bottom);
  expect(mx_put_bitmap_clip_x(px(8), 80, page, b) == 0);          // left edge
  expect(mx_put_masked_bitmap_clip_x(px(86), 80, page, b) == 0);  // right edge
  expect(mx_put_bitmap_clip_y(static_cast<int16_t>(px(40)), 70, page, b) == 0);          // top
  expect(mx_put_masked_bitmap_clip_y(static_cast<int16_t>(px(58)), 112, page, b) == 0);  // bottom
  expect(mx_put_bitmap_clip_xy(px(11), 110, page, b) == 0);          // bottom-left corner
  expect(mx_put_masked_bitmap_clip_xy(px(87), 71, page, b) == 0);    // top-right corner
  mx_put_bitmap_clip_xy(px(45), 92, page, b);                        // wholly inside
  expect(mx_put_masked_bitmap_clip_xy(px(200), 90, page, b) == 1);   // wholly outside
  expect(mx_put_bitmap_clip_y(px(40), 117, page, b) == 1);           // below the last line
}

// Copies through the latches: within the page at the same x mod 4, out to a narrower layout and
// back, and an overlapping shift right and down.
void draw_copies(uint16_t page) {
  uint16_t width = display_state.logical_width;
  for (int16_t i = 0; i < 6; ++i) {  // a block of stripes of every x mod 4
    int16_t x = px(static_cast<int16_t>(106 + 4 * i));
    mx_fill_rect(x, 74, static_cast<int16_t>(x + 1), 94, page, static_cast<uint16_t>(32 + i));
    mx_fill_rect(static_cast<int16_t>(x + 1), 74, static_cast<int16_t>(x + 3), 84, page, static_cast<uint16_t>(40 + i));
    mx_fill_rect(static_cast<int16_t>(x + 1), 84, static_cast<int16_t>(x + 4), 94, page, static_cast<uint16_t>(48 + i));
  }
  mx_copy_video_rect(px(107), 76, px(126), 92, px(135), 74, page, page, width, width);
  mx_copy_video_rect(px(106), 74, px(130), 94, 0, 0, page, kScratchOffset, width, kScratchWidth);
  mx_copy_video_rect(0, 2, 24, 20, px(162), 76, kScratchOffset, page, kScratchWidth, width);

  mx_copy_video_rect(px(106), 74, px(130), 88, px(108), 96, page, page, width, width);
  mx_shift_rect(px(108), 96, px(128), 109, px(112), 99, page);
}

// Text in the three fonts, with and without a painted background.
void draw_text(uint16_t page) {
  mx_set_font(0);
  mx_printf(static_cast<uint16_t>(px(6)), 124, page, 15, "8x8 ROM font, %d x %d", display_state.phys_width,
            display_state.phys_height);
  mx_set_font(1);
  mx_printf(static_cast<uint16_t>(px(7)), 133, page, 14, "8x14 ROM: AaBbGg");
  mx_register_user_font(reinterpret_cast<const UserFont*>(digit_font.bytes));
  mx_set_font(2);
  mx_printf(static_cast<uint16_t>(px(6)), 150, page, 11, "0123456789 %.1f", -1.46);  // the platform's own %f on DOS
  mx_bg_printf(static_cast<uint16_t>(px(90)), 150, page, 1, 11, "%05d", 4711);
  mx_set_font(0);
  mx_bg_printf(static_cast<uint16_t>(px(5)), 158, page, 15, 1, "bg %+05d %04X %s", -42, 0xBEEFu, "ok");
  mx_set_font(1);
  mx_bg_printf(static_cast<uint16_t>(px(150)), 156, page, 0, 14, "%c%c", 'g', 'Q');
  mx_set_font(0);
}

// The 256 colours in a grid, and larger swatches of the colours the card loads.
void draw_palette(uint16_t page) {
  for (int16_t c = 0; c < 256; ++c) {
    int16_t x = px(static_cast<int16_t>(210 + (c % 16) * 6)), y = static_cast<int16_t>(72 + (c / 16) * 4);
    mx_fill_rect(x, y, static_cast<int16_t>(x + 5), static_cast<int16_t>(y + 3), page, static_cast<uint16_t>(c));
  }
  static const int16_t rows[][2] = {{64, 16}, {80, 16}, {96, 16}, {120, 8}, {248, 8}};
  for (int r = 0; r < 5; ++r) {
    for (int16_t i = 0; i < rows[r][1]; ++i) {
      int16_t x = px(static_cast<int16_t>(210 + 6 * i)), y = static_cast<int16_t>(140 + 5 * r);
      mx_fill_rect(x, y, static_cast<int16_t>(x + 6), static_cast<int16_t>(y + 4), page, static_cast<uint16_t>(rows[r][0] + i));
    }
  }
  mx_fill_rect(px(262), 155, px(268), 159, page, 112);
}

// The whole logical screen as the clipping rectangle (the fills' reading of it).
void clip_to_screen(void) {
  mx_set_clip_rect(0, 0, static_cast<int16_t>(display_state.bytes_per_line), display_state.max_height);
}

// A fan of sixteen lines in every direction from one point, and lines, horizontal and vertical
// lines across the edges of a clipping rectangle drawn as a frame just outside it (lines read
// its right and bottom bounds as the first column and line outside), one wholly outside.
void draw_lines(uint16_t page) {
  static const int8_t ends[16][2] = {{14, 0},  {14, 6},  {14, 14},  {6, 14},  {0, 14},  {-6, 14}, {-14, 14}, {-14, 6},
                                     {-14, 0}, {-14, -6}, {-14, -14}, {-6, -14}, {0, -14}, {6, -14}, {14, -14}, {14, -6}};
  clip_to_screen();
  bool all = true;
  for (int k = 0; k < 16; ++k) {
    all = mx_line(px(252), 52, static_cast<int16_t>(px(252) + ends[k][0]), static_cast<int16_t>(52 + ends[k][1]), page,
                  static_cast<uint16_t>(32 + k)) == 0 && all;
  }
  expect(all);

  const int16_t left = px(272) / 4, right = px(312) / 4, top = 40, bottom = 64;
  frame_rect(static_cast<int16_t>(4 * left - 1), top - 1, static_cast<int16_t>(4 * right + 1), bottom + 1, page, 7);
  mx_set_clip_rect(left, top, right, bottom);
  expect(mx_line(px(262), 30, px(322), 70, page, 14) == 0);   // across the left, bottom and right edges
  expect(mx_line(px(290), 34, px(300), 72, page, 11) == 0);   // steep, across the top and bottom
  expect(mx_line(px(268), 60, px(320), 43, page, 13) == 0);   // shallow, across the left and right
  expect(mx_line(px(280), 36, px(305), 37, page, 15) == 1);   // wholly above: nothing drawn
  expect(mx_horizontal_line(px(260), px(330), 62, page, 10) == 0 && mx_vertical_line(px(308), 20, 100, page, 9) == 0);
  clip_to_screen();

  // Horizontal lines of one to eight pixels from every x mod 4, vertical ones of one to eight lines.
  for (int16_t k = 0; k < 8; ++k) {
    const int16_t x = static_cast<int16_t>(px(205) + k % 4);
    mx_horizontal_line(x, static_cast<int16_t>(x + k), static_cast<int16_t>(49 + 2 * k), page, static_cast<uint16_t>(33 + k));
    mx_vertical_line(static_cast<int16_t>(px(216) + k), 49, static_cast<int16_t>(49 + k), page, static_cast<uint16_t>(41 + k));
  }
  // Single pixels, one a plane, read back; one outside the clipping area is not drawn.
  bool read_back = true;
  for (int16_t k = 0; k < 8; ++k) {
    mx_put_pixel(static_cast<int16_t>(px(226) + k), static_cast<int16_t>(50 + k), page, static_cast<uint16_t>(48 + k));
    mx_put_pixel(static_cast<int16_t>(px(233) - k), static_cast<int16_t>(50 + k), page, static_cast<uint16_t>(56 + k));
  }
  for (int16_t k = 0; k < 4; ++k)
    read_back = mx_get_pixel(static_cast<int16_t>(px(226) + k), static_cast<int16_t>(50 + k), page) == 48u + k && read_back;
  expect(read_back);
  mx_set_clip_rect(0, 0, px(200) / 4, 100);
  expect(mx_put_pixel_clipped(px(230), 60, page, 15) == 1 && mx_put_pixel_clipped(px(229), 62, page, 15) == 1);
  clip_to_screen();
}

// The linear image put straight from its rows, opaque and masked over a pattern, converted to a
// planar bitmap and drawn by the planar put, and clipped across the edges of a frame (the puts
// read the clipping rectangle's bounds as inclusive).
void draw_linear_images(uint16_t page) {
  const uint8_t* im = linear_image.pixels;
  mx_put_linear(px(141), 97, page, im, 12, 10);
  mx_pattern_rect(px(155), 96, px(171), 108, page, pattern_checks);
  mx_put_masked_linear(px(157), 97, page, im, 12, 10);
  PlanarBitmap* b = reinterpret_cast<PlanarBitmap*>(converted_buffer);
  const int16_t x = px(174), phase = x & 3;
  expect(mx_linear_to_planar(im, 12, 10, static_cast<uint16_t>(phase), b) == (phase + 12 + 3) / 4);
  mx_put_masked_bitmap(static_cast<uint16_t>(x - phase), 97, page, b);

  const int16_t left = px(148) / 4, right = px(183) / 4, top = 111, bottom = 117;
  frame_rect(static_cast<int16_t>(4 * left - 1), top - 1, static_cast<int16_t>(4 * right + 5), bottom + 2, page, 7);
  mx_set_clip_rect(left, top, right, bottom);
  expect(mx_put_linear(px(141), 106, page, im, 12, 10) == 0);          // cut at the left and top
  expect(mx_put_masked_linear(px(180), 112, page, im, 12, 10) == 0);   // cut at the right and bottom
  expect(mx_put_linear(px(200), 112, page, im, 12, 10) == 1);          // wholly right of it
  clip_to_screen();
}

#ifdef MX_CARD_IMAGES
const char* image_path(const char* name) {
  static char path[512];
  snprintf(path, sizeof path, "%s/%s", MX_CARD_IMAGES, name);
  return path;
}
#else
const char* image_path(const char* name) { return name; }
#endif

// The picture from the planar image file straight into the page at x mod 4 = 2 (in one call), and
// from the PCX into off-screen memory, from where the latch copy moves it beside the first; a
// file that is not there, and the picture refused by a layout too narrow for it, whose header
// tells where its colours go. Its colours are faded in with the others.
void draw_images(uint16_t page) {
  // No palette asked for: 768 bytes more would leave the card less than its 4 KB of stack (the
  // colours come from the header below).
  expect(mx_load_image(image_path("CARD.PLI"), px(137), 134, page, nullptr) == MX_IMAGE_OK);

  const uint16_t width = display_state.logical_width;
  const int16_t x = px(172);
  const bool loaded = mx_open_image(&card_image, image_path("CARD.PCX")) == MX_IMAGE_OK &&
                      mx_read_image(&card_image, static_cast<int16_t>(x & 3), 0, kImageScratchOffset, kImageScratchWidth, 20) == MX_IMAGE_OK;
  expect(loaded);
  mx_copy_video_rect(static_cast<int16_t>(x & 3), 0, static_cast<int16_t>((x & 3) + card_image.width), static_cast<int16_t>(card_image.height), x,
                     134, kImageScratchOffset, page, kImageScratchWidth, width);

  expect(mx_open_image(&card_image, image_path("NO-SUCH.PCX")) == MX_IMAGE_CANNOT_OPEN);
  const bool opened = mx_open_image(&card_image, image_path("CARD.PLI")) == MX_IMAGE_OK;
  card_image_first = card_image.palette_first;
  card_image_count = card_image.palette_count > 16 ? 16 : card_image.palette_count;
  memcpy(card_image_colours, card_image.palette, 3u * card_image_count);
  expect(opened && mx_read_image(&card_image, 0, 0, kImageScratchOffset, 16, 20) == MX_IMAGE_TOO_LARGE);
  mx_close_image(&card_image);  // closed by the refused read already: this closes nothing more
}

// Swatches of the colours the fades end on: 160 to 167 in the upper row, 168 to 175 below.
void draw_fade_swatches(uint16_t page) {
  for (int16_t i = 0; i < 8; ++i) {
    const int16_t x = px(static_cast<int16_t>(273 + 5 * i));
    mx_fill_rect(x, 158, static_cast<int16_t>(x + 4), 163, page, static_cast<uint16_t>(160 + i));
    mx_fill_rect(x, 164, static_cast<int16_t>(x + 4), 169, page, static_cast<uint16_t>(168 + i));
  }
}

void draw_results(uint16_t page) {
  for (int i = 0; i < result_count; ++i) {
    int16_t x = px(static_cast<int16_t>(kCardResultX + 5 * i));
    mx_fill_rect(x, kCardResultY, static_cast<int16_t>(x + 3), kCardResultY + 3, page, results[i]);
  }
}

// The main area's frame on its outermost visible pixels, as the pan shows them.
void draw_frame(uint16_t page) {
  frame_rect(px(0), 0, px(layout.width), layout.main_rows, page, kCardFrameColour);
}

void draw_card(uint16_t page) {
  result_count = 0;
  mx_fill_rect(0, 0, static_cast<int16_t>(display_state.logical_width), layout.main_rows, page, 0);
  draw_frame(page);
  draw_edge_strip(page);
  draw_fills(page);
  draw_circles(page);
  draw_bitmaps(page);
  draw_clipped_bitmaps(page);
  draw_copies(page);
  draw_text(page);
  draw_palette(page);
  draw_lines(page);
  draw_linear_images(page);
  draw_fade_swatches(page);
  draw_images(page);
  draw_results(page);
}

// The split-screen area: offset 0 of display memory, never panned.
void draw_split_area(void) {
  int16_t w = static_cast<int16_t>(display_state.logical_width);
  mx_fill_rect(0, 0, w, layout.split_rows, 0, kCardSplitColour);
  mx_fill_rect(0, 0, layout.width, 1, 0, kCardFrameColour);
  mx_bg_printf(4, 4, 0, 15, kCardSplitColour, "split screen, mode %d, %d pages", display_state.mode, layout.pages);
  for (int16_t i = 0; i < 8; ++i) {  // the retrace routine's colours
    int16_t x = static_cast<int16_t>(4 + 6 * i);
    mx_fill_rect(x, 14, static_cast<int16_t>(x + 5), 20, 0, static_cast<uint16_t>(kCardRampFirst + i));
  }
}

// Colours loaded from the foreground: a raw block, a structured palette rotated in memory and a
// darker copy of it at another index (all posted to the retrace interrupt), then written at once
// while nothing waits in the mailbox: a contrast load of the first 8 blues and one single entry;
// last the first 8 blues again, posted at another index.
void load_palettes(void) {
  uint8_t greens[3 * 16];
  for (int i = 0; i < 16; ++i) {
    greens[3 * i] = static_cast<uint8_t>(i);
    greens[3 * i + 1] = static_cast<uint8_t>(20 + 2 * i);
    greens[3 * i + 2] = static_cast<uint8_t>(4 * i / 3);
  }
  mx_put_palette_raw(greens, 16, 64);

  PaletteStruct* blues = reinterpret_cast<PaletteStruct*>(palette_struct_buffer);
  blues->first_index = 80;
  blues->count = 16;
  uint8_t* t = palette_triplets(blues);
  for (int i = 0; i < 16; ++i) {
    t[3 * i] = static_cast<uint8_t>(3 * i);
    t[3 * i + 1] = static_cast<uint8_t>(10 + i);
    t[3 * i + 2] = static_cast<uint8_t>(63 - 2 * i);
  }
  mx_rotate_palette_struct(blues, 1);  // the first colour goes last
  mx_put_palette_struct(blues);

  PaletteStruct* dark = reinterpret_cast<PaletteStruct*>(palette_dark_buffer);
  expect(mx_copy_palette_contrast(blues, dark, 112) != 0);  // 15 levels darker: not all black
  mx_put_palette_struct_at(dark, 96);

  wait_palette_slot_empty();
  blues->count = 8;
  mx_put_palette_contrast(blues, 120);  // 7 levels darker, over 80 to 87
  mx_set_color(112, 63, 32, 0);
  mx_put_palette_struct_at(blues, 120);
}

// Fades, a step a retrace (through the retrace interrupt while the timer runs): from black, a
// cross-fade, from the colours the DAC holds and to black; then the colours read back.
void fade_palettes(void) {
  mx_fade_from_black(fade_ramp, 8, 160, 6);
  mx_cross_fade(fade_ramp + 12, fade_cross, 4, 164, 4);
  mx_fade_palette(fade_target, 6, 168, 5);
  mx_fade_to_black(2, 174, 3);
  mx_fade_from_black(card_image_colours, card_image_count, card_image_first, 8);  // the picture's
  uint8_t got[3 * 32];
  mx_get_palette_raw(got, 32, 160);
  bool same = card_image_first == 176 && card_image_count != 0;
  for (int i = 0; i < 3 * (16 + card_image_count); ++i) {
    const uint8_t want = i < 12 ? fade_ramp[i] : i < 24 ? fade_cross[i - 12] : i < 42 ? fade_target[i - 24] : i < 48 ? 0 : card_image_colours[i - 48];
    same = same && got[i] == want;
  }
  expect(same);
}

void print_report(void) {
  char text[48];
  int n = snprintf(text, sizeof text, "%8d vsyncs/s\n%8d clicks/vsync", retraces_per_second, ticks_per_retrace);
  if (n > static_cast<int>(sizeof text) - 1) n = sizeof text - 1;
  hw_write_stdout(text, static_cast<uint16_t>(n));
}

// Waits for `frames` more retraces; false when a key ended the wait.
bool hold(uint16_t frames) {
  uint32_t end = retrace_count + frames;
  for (;;) {
    if (hw_key_waiting()) return false;
    if (frames != 0 && static_cast<int32_t>(retrace_count - end) >= 0) return true;
    hw_pause();
  }
}

// A bar moving across the main area, one step per flip: the flips go through the retrace timer.
bool animate(uint16_t frames) {
  for (uint16_t f = 0; f < frames; ++f) {
    if (hw_key_waiting()) return false;
    uint16_t page = drawing_page();
    int16_t x = static_cast<int16_t>((f * 3) % (layout.width - 40));
    mx_fill_rect(0, 0, static_cast<int16_t>(display_state.logical_width), layout.main_rows, page, 0);
    mx_fill_rect(x, 80, static_cast<int16_t>(x + 40), 120, page, 40);
    mx_page_flip(0, 0);
  }
  return true;
}

}  // namespace

bool test_card_parse(int argc, char** argv, TestCardOptions* options) {
  *options = kTestCardDefaults;
  if (argc > 4) return false;
  uint32_t v;
  if (argc > 1) {
    if (!parse_count(argv[1], kModeCount - 1, &v)) return false;
    options->mode = static_cast<int16_t>(v);
  }
  if (argc > 2) {
    if (!parse_count(argv[2], 0xFFFF, &v)) return false;
    options->hold_frames = static_cast<uint16_t>(v);
  }
  if (argc > 3) {
    if (!parse_count(argv[3], 0xFFFF, &v)) return false;
    options->animate_frames = static_cast<uint16_t>(v);
  }
  return true;
}

void test_card_run(const TestCardOptions& options) {
  set_up_display(options.mode);
  mx_text_init();
  draw_split_area();
  // DOSBox applies a change of the vertical timing a few frames late, after one frame of another
  // length: the retrace period is measured once the mode's own timing runs there too.
  for (int i = 0; i < 8; ++i) mx_wait_retrace();
  mx_vsync_install(1);
  for (int i = 0; i < 8; ++i) {
    retrace_ramp[3 * i] = static_cast<uint8_t>(63 - 8 * i);
    retrace_ramp[3 * i + 1] = static_cast<uint8_t>(8 * i + 7);
    retrace_ramp[3 * i + 2] = 40;
  }
  retrace_routine_calls = 0;
  mx_vsync_set_user_handler(retrace_routine);

  if (animate(options.animate_frames)) {
    while (vsync_installed != 0 && retrace_routine_calls <= 8 && !hw_key_waiting()) hw_pause();  // its load is made
    uint16_t page = drawing_page();
    draw_card(page);
    load_palettes();
    fade_palettes();
    draw_results(page);
    mx_page_flip(static_cast<uint16_t>(kCardPanX), 0);
    hold(options.hold_frames);
  }

  mx_vsync_remove();
  mx_vsync_set_user_handler(nullptr);
  mx_set_text_mode();
  print_report();
}
