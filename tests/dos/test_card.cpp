#include "tests/dos/test_card.h"

#include <stdio.h>

#include "display/display.h"
#include "display/hw.h"
#include "draw/draw.h"
#include "vsync/vsync.h"

namespace {

constexpr int16_t kWidth = 320;
constexpr int16_t kHeight = 200;
constexpr uint16_t kWhite = 15;

bool parse_count(const char* s, uint16_t* out) {
  uint32_t v = 0;
  if (*s == 0) return false;
  for (; *s != 0; ++s) {
    if (*s < '0' || *s > '9') return false;
    v = v * 10 + static_cast<uint32_t>(*s - '0');
    if (v > 0xFFFF) return false;
  }
  *out = static_cast<uint16_t>(v);
  return true;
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

// A bar moving across the page, one step per flip: the flips go through the retrace timer.
bool animate(uint16_t frames) {
  for (uint16_t f = 0; f < frames; ++f) {
    if (hw_key_waiting()) return false;
    uint16_t page = display_state.hidden_page;
    int16_t x = static_cast<int16_t>((f * 3) % (kWidth - 40));
    mx_fill_rect(0, 0, kWidth, kHeight, page, 0);
    mx_fill_rect(x, 80, static_cast<int16_t>(x + 40), 120, page, 40);
    mx_page_flip(0, 0);
  }
  return true;
}

// The retrace timer's user routine: on its eighth call it gives colours 248 to 255, black in the
// default table, a ramp of their own, posted into the mailbox as a palette load is (the slot is
// always empty while the routine runs). It runs inside the interrupt, on the private stack.
constexpr uint16_t kRampFirst = 248;
volatile uint16_t retrace_routine_calls;

void retrace_routine(void) {
  uint16_t calls = static_cast<uint16_t>(retrace_routine_calls + 1);
  retrace_routine_calls = calls;
  if (calls != 8 || vsync_requests.palette_count != 0) return;
  for (uint16_t i = 0; i < 8; ++i) {
    uint8_t* rgb = &vsync_requests.palette_data[3 * i];
    rgb[0] = static_cast<uint8_t>(63 - 8 * i);
    rgb[1] = static_cast<uint8_t>(8 * i + 7);
    rgb[2] = 40;
  }
  vsync_requests.palette_start = kRampFirst;
  vsync_requests.palette_count = 8;  // last: it announces the rest
}

void print_report(void) {
  char text[48];
  int n = snprintf(text, sizeof text, "%8d vsyncs/s\n%8d clicks/vsync", retraces_per_second, ticks_per_retrace);
  if (n > static_cast<int>(sizeof text) - 1) n = sizeof text - 1;
  hw_write_stdout(text, static_cast<uint16_t>(n));
}

}  // namespace

bool test_card_parse(int argc, char** argv, TestCardOptions* options) {
  *options = kTestCardDefaults;
  if (argc > 3) return false;
  if (argc > 1 && !parse_count(argv[1], &options->hold_frames)) return false;
  if (argc > 2 && !parse_count(argv[2], &options->animate_frames)) return false;
  return true;
}

// A white frame on the page's outermost pixels, the 256 colours of the colour table in a grid
// (the last eight of them changed by the retrace routine),
// and a strip of narrow rectangles that start and end at every x mod 4, so that a wrong start
// address, plane or edge mask shows as a misplaced or torn pixel.
void test_card_draw(uint16_t page) {
  mx_fill_rect(0, 0, kWidth, kHeight, page, 0);
  mx_fill_rect(0, 0, kWidth, 1, page, kWhite);
  mx_fill_rect(0, kHeight - 1, kWidth, kHeight, page, kWhite);
  mx_fill_rect(0, 0, 1, kHeight, page, kWhite);
  mx_fill_rect(kWidth - 1, 0, kWidth, kHeight, page, kWhite);

  for (int16_t c = 0; c < 256; ++c) {  // 16 x 16 cells of 16 x 10 pixels
    int16_t x = static_cast<int16_t>(32 + (c % 16) * 16);
    int16_t y = static_cast<int16_t>(28 + (c / 16) * 10);
    mx_fill_rect(x, y, static_cast<int16_t>(x + 15), static_cast<int16_t>(y + 9), page, static_cast<uint16_t>(c));
  }

  for (int16_t k = 0; k < 16; ++k) {  // widths 1 to 16 from x mod 4 = 0, 1, 2, 3 in turn
    int16_t x = static_cast<int16_t>(8 + k * 19 + k % 4);
    mx_fill_rect(x, 6, static_cast<int16_t>(x + k + 1), 20, page, static_cast<uint16_t>(32 + k));
  }
  mx_fill_rect(2, 190, 3, 197, page, 4);     // single columns near the corners
  mx_fill_rect(317, 190, 318, 197, page, 2);
}

void test_card_run(const TestCardOptions& options) {
  mx_set_mode(0, kWidth);
  mx_set_triple_buffer(kHeight);
  mx_vsync_install(1);
  retrace_routine_calls = 0;
  mx_vsync_set_user_handler(retrace_routine);

  if (animate(options.animate_frames)) {
    test_card_draw(display_state.hidden_page);
    mx_page_flip(0, 0);
    hold(options.hold_frames);
  }

  mx_vsync_remove();
  mx_vsync_set_user_handler(nullptr);
  mx_set_text_mode();
  print_report();
}
