// The library under a fuzzer: each input is a program of library calls with arbitrary
// arguments, run on a freshly powered-on virtual PC. Buffers are sized from their own headers
// and the documented limits are kept (a caller that lies about its buffer, or posts more than
// the mailbox holds, is outside what the library can check); everything else is fair game.
//
// Beside AddressSanitizer and UndefinedBehaviorSanitizer, every call is checked for what can be
// seen from outside: no buffer of the caller changes unless the call writes it, the drawing and
// text routines change no memory of the process but the planes (the library's records stay as
// they were), the registers are left as every routine leaves them (sequencer index at Map Mask,
// Bit Mask FFh, write mode 0), interrupts are enabled again, a rejected clipped draw touches no
// port or memory, a clipped draw stays on its page's logical screen, and at the end the timer is
// given back with nothing left hooked.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "display/display.h"
#include "draw/draw.h"
#include "draw/shapes.h"
#include "fuzz/fuzz_input.h"
#include "image/image.h"
#include "palette/palette.h"
#include "platform/sim/machine.h"
#include "tests/support/library_reset.h"
#include "tests/support/temp_folder.h"
#include "text/text.h"
#include "vsync/vsync.h"

namespace {

using mxfuzz::Input;

[[noreturn]] void fail(const char* what, long detail = 0) {
  std::fprintf(stderr, "library_fuzzer: %s (%ld)\n", what, detail);
  std::abort();
}

// A buffer the caller owns, with a copy of what it should hold.
struct Owned {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> expected;
  explicit Owned(size_t n) : bytes(n), expected(n) {}
  uint8_t* data() { return bytes.data(); }
  void seal() { expected = bytes; }  // after the caller (or a call that writes it) filled it
};

// The library's records, copied so that a routine that must not change them can be checked.
struct Records {
  DisplayState display;
  FontState font;
  VsyncRequests requests;
  uint16_t installed, ticks, count_low, timeouts, timer, accumulator;
  int16_t per_second, since_flip, per_flip;
  void (*user)(void);

  static Records now() {
    Records r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(&r.display, &display_state, sizeof r.display);
    std::memcpy(&r.font, &font_state, sizeof r.font);
    std::memcpy(&r.requests, const_cast<VsyncRequests*>(&vsync_requests), sizeof r.requests);
    r.installed = vsync_installed;
    r.ticks = ticks_per_retrace;
    r.count_low = static_cast<uint16_t>(retrace_count);
    r.timeouts = retrace_timeouts;
    r.timer = timer_count;
    r.accumulator = tick_accumulator;
    r.per_second = retraces_per_second;
    r.since_flip = retraces_since_flip;
    r.per_flip = retraces_per_flip;
    r.user = user_handler;
    return r;
  }
};

// While the retrace timer runs its interrupt may change the mailbox and its own counters at any
// operation; the display and font records belong to the foreground alone.
void expect_records_unchanged(const Records& before, const char* what) {
  Records after = Records::now();
  const char* changed = nullptr;
  if (std::memcmp(&before.display, &after.display, sizeof before.display) != 0) changed = "display_state";
  if (std::memcmp(&before.font, &after.font, sizeof before.font) != 0) changed = "font_state";
  if (!before.installed && !after.installed) {
    if (std::memcmp(&before.requests, &after.requests, sizeof before.requests) != 0) changed = "vsync_requests";
    if (before.ticks != after.ticks || before.count_low != after.count_low || before.timeouts != after.timeouts ||
        before.timer != after.timer || before.accumulator != after.accumulator || before.per_second != after.per_second ||
        before.since_flip != after.since_flip || before.per_flip != after.per_flip || before.user != after.user)
      changed = "the retrace timer's state";
  }
  if (changed != nullptr) {
    std::fprintf(stderr, "library_fuzzer: %s changed by %s\n", changed, what);
    std::abort();
  }
}

class Session {
 public:
  explicit Session(Input& in) : in_(in) {}

  void run();

 private:
  sim::Machine& m() { return sim::machine(); }

  // ---- Caller-owned buffers -------------------------------------------------------------------
  Owned* own(size_t n) {
    owned_.push_back(std::make_unique<Owned>(n));
    return owned_.back().get();
  }
  void fill_from_input(Owned* b, size_t from = 0) {
    // A few bytes of the input, repeated: big buffers from short inputs.
    uint8_t seed[16];
    int n = in_.range(1, 16);
    for (int i = 0; i < n; ++i) seed[i] = in_.u8();
    for (size_t i = from; i < b->bytes.size(); ++i) b->bytes[i] = static_cast<uint8_t>(seed[i % n] + (i / n) * (seed[0] | 1));
    b->seal();
  }
  // Colour components 0..63, as palettes hold them.
  void six_bit(Owned* b, size_t from) {
    for (size_t i = from; i < b->bytes.size(); ++i) b->bytes[i] &= 0x3F;
    b->seal();
  }
  void expect_buffers_intact() {
    for (const auto& b : owned_)
      if (b->bytes != b->expected) fail("a caller's buffer was changed by a call that does not write it");
  }

  // ---- Checks after every call --------------------------------------------------------------
  void expect_conventions() {
    const sim::VgaRegisters& r = m().vga().regs();
    if (r.seq_index != 0x02) fail("sequencer index not left at Map Mask", r.seq_index);
    if (r.bit_mask() != 0xFF) fail("Bit Mask not left at FFh", r.bit_mask());
    if (r.write_mode() != 0) fail("write mode not left at 0", r.write_mode());
    if (!m().interrupts_enabled()) fail("interrupts left disabled");
    if (m().interrupt_depth() != 0) fail("still inside an interrupt");
  }

  // A clipped routine that clips both axes writes only its page's logical screen, the
  // bytes_per_line x max_height bytes from the page on (16-bit offsets), and a pattern fill its
  // scratch bytes FFFCh-FFFFh: nothing of the next page or round the end of the plane, whatever
  // the clipping rectangle says.
  std::vector<uint8_t> planes_now() {
    std::vector<uint8_t> v(4 * 65536);
    for (int p = 0; p < 4; ++p) std::memcpy(&v[p * 65536], m().vga().memory().plane(p), 65536);
    return v;
  }
  void expect_on_screen(const std::vector<uint8_t>& before, uint16_t page, bool scratch, const char* what) {
    const uint32_t screen = static_cast<uint32_t>(display_state.bytes_per_line) * static_cast<uint16_t>(display_state.max_height);
    for (int p = 0; p < 4; ++p) {
      const uint8_t* now = m().vga().memory().plane(p);
      for (uint32_t i = 0; i < 65536; ++i) {
        if (now[i] == before[p * 65536 + i] || static_cast<uint16_t>(i - page) < screen || (scratch && i >= 0xFFFC)) continue;
        std::fprintf(stderr, "library_fuzzer: %s wrote plane %d offset %u, off the page at %u (%u bytes)\n", what, p, i, page, screen);
        std::abort();
      }
    }
  }

  // ---- The calls ------------------------------------------------------------------------------
  void mode_and_display(int op);
  void retrace_timer(int op);
  void fills_and_copies(int op);
  void bitmaps(int op);
  void circles();
  void palettes(int op);
  void text(int op);
  void formatted(bool background);
  void pixels_and_lines(int op);
  void linear_images();
  void shapes();
  void fades();
  void image_files();

  int16_t far_corner(int16_t from, int reach);
  PlanarBitmap* bitmap_slot(int k) {
    Owned* b = bitmaps_[k];
    if (b == nullptr || b->bytes.size() < 2 || b->bytes[0] == 0 || b->bytes[1] == 0) return nullptr;  // no valid bitmap
    return reinterpret_cast<PlanarBitmap*>(b->data());
  }

  Input& in_;
  std::vector<std::unique_ptr<Owned>> owned_;
  Owned* bitmaps_[4] = {};
  Owned* strings_[3] = {};
};

// ---- Display memory written only where a routine may draw -------------------------------------

struct PlaneCopy {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(4 * 65536);
  static PlaneCopy now() {
    PlaneCopy c;
    for (int p = 0; p < 4; ++p) std::memcpy(&c.bytes[p * 65536], sim::machine().vga().memory().plane(p), 65536);
    return c;
  }
};

// Every byte that changed since `before` is a pixel of the layout at `page` (`bpl` bytes a line)
// inside pixels left .. right and lines top .. bottom, all inclusive.
void expect_changes_inside(const PlaneCopy& before, uint16_t page, uint16_t bpl, long left, long top, long right, long bottom,
                           const char* what) {
  for (int p = 0; p < 4; ++p) {
    const uint8_t* now = sim::machine().vga().memory().plane(p);
    for (uint32_t o = 0; o < 65536; ++o) {
      if (now[o] == before.bytes[p * 65536 + o]) continue;
      const uint32_t d = (o - page) & 0xFFFF;
      const long y = bpl != 0 ? long(d / bpl) : -1, x = bpl != 0 ? long(d % bpl) * 4 + p : -1;
      if (x < left || x > right || y < top || y > bottom) fail(what, long(o));
    }
  }
}

// ---- The retrace timer's user routine: one palette block every few retraces ------------------

struct UserPoster {
  Owned* colours = nullptr;
  uint16_t count = 0;
  uint16_t first = 0;
  int period = 2;
  int calls = 0;
} poster;

void post_from_the_interrupt() {
  // A block every retrace would keep the slot full for ever and starve a foreground load; the
  // demo posts every fourth.
  if (++poster.calls % poster.period != 0) return;
  mx_put_palette_raw(poster.colours->data(), poster.count, poster.first);
}

void Session::mode_and_display(int op) {
  DisplayState& d = display_state;
  switch (op) {
    case 0: {
      int16_t mode = in_.i16(), width = in_.i16();
      int16_t r = mx_set_mode(mode, width);
      if ((mode < 0 || mode > 13) != (r == -1)) fail("mode set result", r);
      if (r != -1 && r != static_cast<int16_t>(d.free_offset)) fail("mode set result is not free_offset", r);
      break;
    }
    case 1: mx_set_text_mode(); break;
    case 2: {
      Records before = Records::now();
      mx_clear_video_memory();
      expect_records_unchanged(before, "clear");
      break;
    }
    case 3: mx_select_plane(in_.u16()); break;
    case 4: mx_wait_retrace(); break;
    case 5: mx_set_double_buffer(in_.i16()); break;
    case 6: mx_set_triple_buffer(in_.i16()); break;
    case 7: {
      uint16_t x = in_.u16(), y = in_.u16();
      mx_page_flip(x, y);
      break;
    }
    case 8: {
      uint16_t x = in_.u16(), y = in_.u16();
      mx_set_start_address(x, y);
      break;
    }
    case 9: {
      int16_t l = in_.i16(), t = in_.i16(), r = in_.i16(), b = in_.i16();
      mx_set_clip_rect(l, t, r, b);
      break;
    }
    case 10: mx_set_split_screen(in_.i16()); break;
    case 11: mx_hide_split_screen(); break;
    case 12: mx_show_split_screen(); break;
    default: mx_adjust_split_screen(in_.i16()); break;
  }
}

void Session::retrace_timer(int op) {
  switch (op) {
    case 0: mx_vsync_install(static_cast<int16_t>(in_.range(-3, 4))); break;  // a flip waits at most a few retraces
    case 1: mx_vsync_remove(); break;
    case 2: {
      if (in_.flag()) {
        mx_vsync_set_user_handler(nullptr);
        break;
      }
      uint16_t count = static_cast<uint16_t>(in_.range(0, 256));  // the mailbox holds 256 colours
      Owned* colours = own(3u * count + 1);
      fill_from_input(colours);
      six_bit(colours, 0);
      mx_vsync_set_user_handler(nullptr);  // change the poster only while it cannot run
      poster.colours = colours;
      poster.count = count;
      poster.first = in_.u16();
      poster.period = in_.range(2, 8);
      poster.calls = 0;
      mx_vsync_set_user_handler(post_from_the_interrupt);
      break;
    }
    default: m().run_for(static_cast<sim::Time>(in_.u16()) * 2 * sim::kPicosPerMicro); break;  // up to 131 ms
  }
}

// The far corner of a rectangle: mostly within a page's reach of the first (16-bit wrap and
// all), now and then anywhere. A fill of 65,536 lines of 16 KB is legal, but it runs for
// minutes of virtual time, which the fuzzer should not spend on every other input.
int16_t Session::far_corner(int16_t from, int reach) {
  if (in_.range(0, 7) == 0) return in_.i16();
  return static_cast<int16_t>(from + in_.range(-8, reach));
}

void Session::fills_and_copies(int op) {
  int16_t x0 = in_.i16(), y0 = in_.i16();
  int16_t x1 = far_corner(x0, 2100), y1 = far_corner(y0, 1100);
  // At most 4 MB of display memory written (2.5 s on the bus): a taller one is cut in height.
  // Columns and lines as the routines count them, in 16 bits.
  const int16_t lines = static_cast<int16_t>(y1 - y0);
  const long columns = (static_cast<int16_t>(static_cast<int16_t>(x1 - 1) - static_cast<int16_t>(x0 & ~3)) >> 2) + 1;
  if (x1 > x0 && lines > 0 && columns > 0 && columns * lines > (1L << 22))
    y1 = static_cast<int16_t>(y0 + (1L << 22) / columns);
  uint16_t page = in_.u16();
  Records before = Records::now();
  uint64_t ops = m().operations();
  switch (op) {
    case 0: mx_fill_rect(x0, y0, x1, y1, page, in_.u16()); break;
    case 1: {
      std::vector<uint8_t> planes = planes_now();
      if (mx_fill_rect_clipped(x0, y0, x1, y1, page, in_.u16()) == 1 && m().operations() != ops) fail("rejected fill touched the adapter");
      expect_on_screen(planes, page, false, "clipped fill");
      break;
    }
    case 2:
    case 3: {
      Owned* pattern = own(16);
      fill_from_input(pattern);
      if (op == 2) {
        mx_pattern_rect(x0, y0, x1, y1, page, pattern->data());
      } else {
        std::vector<uint8_t> planes = planes_now();
        ops = m().operations();
        if (mx_pattern_rect_clipped(x0, y0, x1, y1, page, pattern->data()) == 1 && m().operations() != ops)
          fail("rejected pattern fill touched the adapter");
        expect_on_screen(planes, page, true, "clipped pattern fill");
      }
      break;
    }
    case 4: {
      int16_t dx = in_.i16(), dy = in_.i16();
      uint16_t dest_page = in_.u16(), sw = in_.u16(), dw = in_.u16();
      mx_copy_video_rect(x0, y0, x1, y1, dx, dy, page, dest_page, sw, dw);
      break;
    }
    default: {
      // The block is under 256 columns and y1 >= y0, as the shift expects.
      int16_t dx = in_.i16(), dy = in_.i16();
      x1 = static_cast<int16_t>((x0 & ~3) + in_.range(-3, 1016));
      y1 = static_cast<int16_t>(y0 + in_.range(0, 1200));
      if (y1 < y0) y1 = y0;
      if (((x1 + 3) >> 2) - (x0 >> 2) + 1 > 255) x1 = x0;
      mx_shift_rect(x0, y0, x1, y1, dx, dy, page);
      break;
    }
  }
  expect_records_unchanged(before, "fill or copy");
}

void Session::bitmaps(int op) {
  int k = in_.range(0, 3);
  switch (op) {
    case 0: {  // the caller builds a bitmap: W 1..255, H 1..255, its buffer exactly 2 + 4 W H
      int w = in_.range(1, 255), h = in_.range(1, 255);
      Owned* b = own(2u + 4u * w * h);
      fill_from_input(b);
      if (in_.flag())
        for (size_t i = 2; i < b->bytes.size(); ++i)
          if (b->bytes[i] & 0x10) b->bytes[i] = 0;  // holes for the transparent puts
      b->bytes[0] = static_cast<uint8_t>(w);
      b->bytes[1] = static_cast<uint8_t>(h);
      b->seal();
      bitmaps_[k] = b;
      break;
    }
    case 1: {  // a capture into a buffer sized from the width and height it is given
      uint16_t x = in_.u16(), y = in_.u16(), w = in_.u16(), h = in_.u16(), page = in_.u16();
      size_t size = 2u + 4u * static_cast<uint8_t>(w) * static_cast<uint8_t>(h);
      Owned* b = own(size);
      b->seal();
      Records before = Records::now();
      mx_get_bitmap(x, y, w, h, page, reinterpret_cast<PlanarBitmap*>(b->data()));
      expect_records_unchanged(before, "capture");
      if (b->bytes[0] != static_cast<uint8_t>(w) || b->bytes[1] != static_cast<uint8_t>(h)) fail("capture header");
      b->seal();
      bitmaps_[k] = b;
      break;
    }
    case 2: {
      PlanarBitmap* bm = bitmap_slot(k);
      uint16_t x = in_.u16(), y = in_.u16(), page = in_.u16(), mirror = in_.u16();
      int variant = in_.range(0, 3);
      if (bm == nullptr) break;
      Records before = Records::now();
      switch (variant) {
        case 0: mx_put_bitmap(x, y, page, bm); break;
        case 1: mx_put_masked_bitmap(x, y, page, bm); break;
        case 2: mx_put_bitmap_mirror(x, y, page, bm, mirror); break;
        default: mx_put_masked_bitmap_mirror(x, y, page, bm, mirror); break;
      }
      expect_records_unchanged(before, "bitmap put");
      break;
    }
    default: {
      PlanarBitmap* bm = bitmap_slot(k);
      int16_t x = in_.i16(), y = in_.i16();
      uint16_t page = in_.u16();
      int variant = in_.range(0, 5);
      if (bm == nullptr) break;
      Records before = Records::now();
      std::vector<uint8_t> planes;
      if (variant == 2 || variant == 5) planes = planes_now();
      uint64_t ops = m().operations();
      uint16_t r = 0;
      switch (variant) {
        case 0: r = mx_put_bitmap_clip_x(x, y, page, bm); break;
        case 1: r = mx_put_bitmap_clip_y(x, y, page, bm); break;
        case 2: r = mx_put_bitmap_clip_xy(x, y, page, bm); break;
        case 3: r = mx_put_masked_bitmap_clip_x(x, y, page, bm); break;
        case 4: r = mx_put_masked_bitmap_clip_y(x, y, page, bm); break;
        default: r = mx_put_masked_bitmap_clip_xy(x, y, page, bm); break;
      }
      if (r != 0 && r != 1) fail("clipped put result", r);
      if (r == 1 && m().operations() != ops) fail("rejected bitmap touched the adapter");
      if (variant == 2 || variant == 5) expect_on_screen(planes, page, false, "clipped put");
      expect_records_unchanged(before, "clipped put");
      break;
    }
  }
}

void Session::circles() {
  // The caller keeps the square on the page: 511 x 511 is the largest any layout holds, and its
  // columns do not run past the 16-bit pixel range (its rows may wrap round the plane).
  uint16_t d = static_cast<uint16_t>(in_.range(0, 511));
  uint16_t x = static_cast<uint16_t>(in_.u16() % (65536u - d)), y = in_.u16();
  uint16_t colour = in_.u16(), page = in_.u16();
  bool filled = in_.flag();
  Records before = Records::now();
  if (filled)
    mx_filled_circle(x, y, d, colour, page);
  else
    mx_circle(x, y, d, colour, page);
  expect_records_unchanged(before, "circle");
}

// Ellipses, polygons, the flood fill and mirrored puts: all clipped, so anything goes but the
// caller's buffers (a polygon's points, the fill's stack) sized as told.
void Session::shapes() {
  const uint16_t page = in_.u16(), colour = in_.u16();
  const int variant = in_.range(0, 4);
  std::vector<uint8_t> planes = planes_now();
  Records before = Records::now();
  uint64_t ops = m().operations();
  uint16_t r = 0;
  switch (variant) {
    case 0:
    case 1: {
      const int16_t x0 = in_.i16(), y0 = in_.i16(), x1 = far_corner(x0, 700), y1 = far_corner(y0, 700);
      r = variant == 0 ? mx_ellipse(x0, y0, x1, y1, page, colour) : mx_filled_ellipse(x0, y0, x1, y1, page, colour);
      break;
    }
    case 2: {
      const uint16_t count = static_cast<uint16_t>(in_.range(0, MX_POLYGON_MOST_POINTS + 2));
      Owned* points = own(4u * count + 1);
      const int16_t bx = in_.i16(), by = in_.i16();
      int16_t* p = reinterpret_cast<int16_t*>(points->data());
      for (uint16_t i = 0; i < 2 * count; ++i) p[i] = in_.flag() ? in_.i16() : static_cast<int16_t>((i & 1 ? by : bx) + in_.range(-300, 300));
      points->seal();
      const uint16_t rule = static_cast<uint16_t>(in_.range(0, 2));
      ops = m().operations();
      r = mx_fill_polygon(p, count, rule, page, colour);
      if (count > MX_POLYGON_MOST_POINTS && (r != MX_POLYGON_TOO_MANY || m().operations() != ops)) fail("too many points drawn", r);
      if (count <= MX_POLYGON_MOST_POINTS && r > 1) fail("polygon result", r);
      break;
    }
    case 3: {
      const uint16_t size = static_cast<uint16_t>(in_.range(0, 300));
      Owned* stack = own(sizeof(FloodSeed) * size + 1);
      const int16_t x = in_.i16(), y = in_.i16();
      ops = m().operations();
      r = mx_flood_fill(x, y, page, colour, reinterpret_cast<FloodSeed*>(stack->data()), size);
      stack->seal();  // the fill's own memory
      if (r > 3) fail("flood fill result", r);
      if (r == MX_FILL_TOO_WIDE && m().operations() != ops) fail("a fill too wide touched the adapter");
      break;
    }
    default: {
      PlanarBitmap* bm = bitmap_slot(in_.range(0, 3));
      const int16_t x = in_.i16(), y = in_.i16();
      const uint16_t flip = in_.u16();
      if (bm == nullptr) break;
      ops = m().operations();
      r = in_.flag() ? mx_put_bitmap_flip(x, y, page, bm, flip) : mx_put_masked_bitmap_flip(x, y, page, bm, flip);
      if (r > 1) fail("flipped put result", r);
      break;
    }
  }
  if (r == 1 && m().operations() != ops) fail("a shape drawn nowhere touched the adapter", variant);
  expect_on_screen(planes, page, false, "shape");
  expect_records_unchanged(before, "shape");
}

void Session::palettes(int op) {
  switch (op) {
    case 0: {  // raw load: the mailbox holds 256 colours; a direct load may wrap the DAC index
      uint16_t count = static_cast<uint16_t>(in_.range(0, vsync_installed ? 256 : 1024));
      uint16_t first = in_.u16();
      Owned* colours = own(3u * count);
      fill_from_input(colours);
      six_bit(colours, 0);
      mx_put_palette_raw(colours->data(), count, first);
      break;
    }
    case 1: {  // structured loads: the count is its own byte
      uint8_t count = in_.u8();
      Owned* p = own(2u + 3u * count);
      fill_from_input(p, 2);
      p->bytes[0] = in_.u8();
      p->bytes[1] = count;
      six_bit(p, 2);
      uint16_t at = in_.u16();
      if (in_.flag()) {
        mx_put_palette_struct(reinterpret_cast<PaletteStruct*>(p->data()));
      } else {
        mx_put_palette_struct_at(reinterpret_cast<PaletteStruct*>(p->data()), at);
        if (p->bytes[0] != static_cast<uint8_t>(at)) fail("struct_at first index");
        p->seal();
      }
      break;
    }
    case 2: {  // reads into buffers sized for the count asked for
      uint16_t count = static_cast<uint16_t>(in_.range(0, 1024)), first = in_.u16();
      if (in_.flag()) {
        Owned* b = own(3u * count);
        b->seal();
        mx_get_palette_raw(b->data(), count, first);
        b->seal();
      } else {
        Owned* b = own(2u + 3u * count);
        b->seal();
        mx_get_palette_struct(reinterpret_cast<PaletteStruct*>(b->data()), count, first);
        if (b->bytes[0] != static_cast<uint8_t>(first) || b->bytes[1] != static_cast<uint8_t>(count)) fail("read header");
        b->seal();
      }
      break;
    }
    case 3: {
      uint16_t i = in_.u16(), r = in_.u16(), g = in_.u16(), b = in_.u16();
      mx_set_color(i, r, g, b);
      break;
    }
    case 4: {  // rotations need at least one colour
      uint16_t direction = in_.u16();
      if (in_.flag()) {
        uint16_t count = static_cast<uint16_t>(in_.range(1, 1024));
        Owned* b = own(3u * count);
        fill_from_input(b);
        mx_rotate_palette_raw(b->data(), direction, count);
        b->seal();
      } else {
        uint8_t count = static_cast<uint8_t>(in_.range(1, 255));
        Owned* b = own(2u + 3u * count);
        fill_from_input(b, 2);
        b->bytes[0] = in_.u8();
        b->bytes[1] = count;
        b->seal();
        mx_rotate_palette_struct(reinterpret_cast<PaletteStruct*>(b->data()), direction);
        if (b->bytes[0] != b->expected[0] || b->bytes[1] != count) fail("rotation changed the header");
        b->seal();
      }
      break;
    }
    default: {  // contrast: a copy needs at least one colour, a load may have none
      uint16_t contrast = in_.u16();
      bool copy = in_.flag();
      uint8_t count = static_cast<uint8_t>(in_.range(copy ? 1 : 0, 255));
      Owned* src = own(2u + 3u * count);
      fill_from_input(src, 2);
      src->bytes[0] = in_.u8();
      src->bytes[1] = count;
      six_bit(src, 2);
      if (copy) {
        Owned* dst = own(2u + 3u * count);
        dst->seal();
        uint16_t r = mx_copy_palette_contrast(reinterpret_cast<PaletteStruct*>(src->data()),
                                              reinterpret_cast<PaletteStruct*>(dst->data()), contrast);
        uint8_t all = 0;
        for (size_t i = 2; i < dst->bytes.size(); ++i) all |= dst->bytes[i];
        if ((r & 0xFF) != all) fail("contrast summary", r);
        dst->seal();
      } else {
        mx_put_palette_contrast(reinterpret_cast<PaletteStruct*>(src->data()), contrast);
      }
      break;
    }
  }
}

void Session::text(int op) {
  switch (op) {
    case 0: mx_text_init(); break;
    case 1: mx_set_font(in_.u16()); break;
    case 2: {  // a user font with a record for every code its first code can reach
      uint8_t first = in_.u8(), reserved = in_.u8(), width = in_.u8();
      uint8_t height = static_cast<uint8_t>(in_.range(1, width == 0 ? 254 : 255));
      size_t record = height + (width == 0 ? 1u : 0u);
      Owned* f = own(4u + 256u * record);
      fill_from_input(f, 4);
      f->bytes[0] = first;
      f->bytes[1] = reserved;
      f->bytes[2] = height;
      f->bytes[3] = width;
      f->seal();
      mx_register_user_font(reinterpret_cast<const UserFont*>(f->data()));
      break;
    }
    default: {
      uint16_t ch = in_.u16(), x = in_.u16(), y = in_.u16(), page = in_.u16(), colour = in_.u16();
      uint16_t w = mx_char_width(ch);
      Records before = Records::now();
      uint16_t advance = mx_put_char(ch, x, y, page, colour);
      expect_records_unchanged(before, "put_char");
      if (font_state.font_data != nullptr && advance != w) fail("width and advance differ", advance);
      break;
    }
  }
}

// A format of literal bytes and conversions of one argument class, each with only the flags,
// width and precision the conversion defines; the arguments all of that class.
void Session::formatted(bool background) {
  char format[256];
  size_t n = 0;
  int cls = in_.range(0, 3);  // 0 signed integers, 1 strings, 2 floating point, 3 unsigned integers
  int pieces = in_.range(0, 48);
  auto put = [&](char c) {
    if (n < sizeof format - 1) format[n++] = c;
  };
  auto number = [&](int hi) {
    char digits[8];
    int len = std::snprintf(digits, sizeof digits, "%d", in_.range(0, hi));
    for (int i = 0; i < len; ++i) put(digits[i]);
  };
  int conversions = 0;  // the call passes six arguments
  for (int p = 0; p < pieces && n < sizeof format - 24; ++p) {
    if (conversions == 6 || in_.flag()) {
      uint8_t c = in_.u8();
      if (c == '%') {
        put('%');
        put('%');
      } else if (c != 0) {
        put(static_cast<char>(c));
      }
      continue;
    }
    static const char signed_ints[] = "dic", unsigned_ints[] = "uxXo", floats[] = "feEgGa";
    char conv = cls == 0 ? signed_ints[in_.range(0, 2)] : cls == 1 ? 's' : cls == 2 ? floats[in_.range(0, 5)] : unsigned_ints[in_.range(0, 3)];
    bool is_signed = conv == 'd' || conv == 'i';
    bool is_unsigned = conv == 'u' || conv == 'x' || conv == 'X' || conv == 'o';
    const char* allowed = conv == 'c' || conv == 's' ? "-" : is_signed ? "-+ 0" : is_unsigned ? "-0#" : "-+ #0";
    ++conversions;
    put('%');
    int flags = in_.range(0, 3);
    for (int i = 0; i < flags; ++i) put(allowed[in_.range(0, static_cast<int>(std::strlen(allowed)) - 1)]);
    if (in_.flag()) number(120);
    if (conv != 'c' && in_.flag()) {
      put('.');
      number(120);
    }
    if ((cls == 0 || cls == 3) && conv != 'c' && in_.flag()) put('h');
    put(conv);
  }
  format[n] = 0;

  uint16_t x = in_.u16(), y = in_.u16(), page = in_.u16(), colour = in_.u16(), bg = in_.u16();
  if (std::getenv("MX_FUZZ_TRACE") != nullptr) std::fprintf(stderr, " format \"%s\"", format);
  Records before = Records::now();
  if (cls == 0) {
    int v[6];
    for (int& a : v) a = in_.flag() ? static_cast<int>(in_.i16()) * 65536 + in_.u16() : in_.i16();
    if (background)
      mx_bg_printf(x, y, page, colour, bg, format, v[0], v[1], v[2], v[3], v[4], v[5]);
    else
      mx_printf(x, y, page, colour, format, v[0], v[1], v[2], v[3], v[4], v[5]);
  } else if (cls == 1) {
    const char* s[3];
    for (int i = 0; i < 3; ++i) {
      if (strings_[i] == nullptr) {
        size_t len = static_cast<size_t>(in_.range(0, 200));
        strings_[i] = own(len + 1);
        fill_from_input(strings_[i]);
        for (size_t j = 0; j < len; ++j)
          if (strings_[i]->bytes[j] == 0) strings_[i]->bytes[j] = ' ';
        strings_[i]->bytes[len] = 0;
        strings_[i]->seal();
      }
      s[i] = reinterpret_cast<const char*>(strings_[i]->data());
    }
    if (background)
      mx_bg_printf(x, y, page, colour, bg, format, s[0], s[1], s[2], s[0], s[1], s[2]);
    else
      mx_printf(x, y, page, colour, format, s[0], s[1], s[2], s[0], s[1], s[2]);
  } else if (cls == 3) {
    unsigned v[6];
    for (unsigned& a : v) a = in_.flag() ? static_cast<unsigned>(in_.u16()) << 16 | in_.u16() : in_.u16();
    if (background)
      mx_bg_printf(x, y, page, colour, bg, format, v[0], v[1], v[2], v[3], v[4], v[5]);
    else
      mx_printf(x, y, page, colour, format, v[0], v[1], v[2], v[3], v[4], v[5]);
  } else {
    double v[6];
    for (double& a : v) {
      int16_t raw = in_.i16();
      a = raw == INT16_MIN ? -HUGE_VAL : raw == INT16_MAX ? std::nan("") : (raw & 3) == 3 ? raw * 1e290 : raw / 7.0;
    }
    if (background)
      mx_bg_printf(x, y, page, colour, bg, format, v[0], v[1], v[2], v[3], v[4], v[5]);
    else
      mx_printf(x, y, page, colour, format, v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  expect_records_unchanged(before, "printf");
}

// Pixels and lines: the clipped ones draw only inside the clipping rectangle (as the fills read
// it) and the logical screen, and a rejected one touches nothing.
void Session::pixels_and_lines(int op) {
  const DisplayState& d = display_state;
  int16_t x0 = in_.i16(), y0 = in_.i16();
  int16_t x1 = far_corner(x0, 700), y1 = far_corner(y0, 700);
  uint16_t page = in_.u16(), colour = in_.u16();
  Records before = Records::now();
  if (op == 0) {
    switch (in_.range(0, 1)) {
      case 0: mx_put_pixel(x0, y0, page, colour); break;
      default: {
        uint16_t v = mx_get_pixel(x0, y0, page);
        if (v > 255) fail("pixel colour past 255", v);
        break;
      }
    }
    expect_records_unchanged(before, "pixel");
    return;
  }
  const long left = std::max(0L, 4L * d.clip_left), top = std::max(0L, long(d.clip_top));
  const long right = std::min(4L * d.clip_right, 4L * d.bytes_per_line) - 1, bottom = std::min(long(d.clip_bottom), long(d.max_height)) - 1;
  PlaneCopy planes = PlaneCopy::now();
  uint64_t ops = m().operations();
  uint16_t r = 0;
  switch (in_.range(0, 3)) {
    case 0: r = mx_put_pixel_clipped(x0, y0, page, colour); break;
    case 1: r = mx_horizontal_line(x0, x1, y0, page, colour); break;
    case 2: r = mx_vertical_line(x0, y0, y1, page, colour); break;
    default: r = mx_line(x0, y0, x1, y1, page, colour); break;
  }
  if (r != 0 && r != 1) fail("clipped line result", r);
  if (r == 1 && m().operations() != ops) fail("rejected line touched the adapter");
  expect_changes_inside(planes, page, d.bytes_per_line, left, top, right, bottom, "a clipped line drew outside its area");
  expect_records_unchanged(before, "line");
}

// Linear images from a buffer of exactly width x height bytes, clipped as the bitmap puts read the
// rectangle (inclusive), and their conversion to planar bitmaps.
void Session::linear_images() {
  const DisplayState& d = display_state;
  int w = in_.range(0, 600), h = in_.range(0, 300);
  Owned* pixels = own(size_t(w) * h);
  fill_from_input(pixels);
  int16_t x = in_.i16(), y = in_.i16();
  uint16_t page = in_.u16();
  int variant = in_.range(0, 2);
  Records before = Records::now();
  if (variant == 2) {
    uint16_t phase = in_.u16();
    uint32_t columns = (phase % 4 + uint32_t(w) + 3) / 4;
    Owned* b = own(2 + 4 * columns * uint32_t(h));
    b->seal();
    uint16_t r = mx_linear_to_planar(pixels->data(), uint16_t(w), uint16_t(h), phase, reinterpret_cast<PlanarBitmap*>(b->data()));
    bool fits = w > 0 && h > 0 && h <= 255 && columns <= 255;
    if (r != (fits ? columns : 0)) fail("conversion result", r);
    if (fits) {
      b->seal();
      bitmaps_[in_.range(0, 3)] = b;
    }
    expect_records_unchanged(before, "conversion");
    return;
  }
  const long left = std::max(0L, 4L * d.clip_left), top = std::max(0L, long(d.clip_top));
  const long right = std::min(4L * d.clip_right + 3, 4L * d.bytes_per_line - 1), bottom = std::min(long(d.clip_bottom), long(d.max_height) - 1);
  PlaneCopy planes = PlaneCopy::now();
  uint64_t ops = m().operations();
  uint16_t r = variant == 0 ? mx_put_linear(x, y, page, pixels->data(), uint16_t(w), uint16_t(h))
                            : mx_put_masked_linear(x, y, page, pixels->data(), uint16_t(w), uint16_t(h));
  if (r != 0 && r != 1) fail("linear put result", r);
  if (r == 1 && m().operations() != ops) fail("rejected linear put touched the adapter");
  expect_changes_inside(planes, page, d.bytes_per_line, left, top, right, bottom, "a linear put drew outside its area");
  expect_records_unchanged(before, "linear put");
}

// Fades of up to 300 colours (256 are faded) over a few retraces, and blends in memory.
void Session::fades() {
  uint16_t count = static_cast<uint16_t>(in_.range(0, 300)), first = in_.u16();
  uint16_t retraces = static_cast<uint16_t>(in_.range(0, 6));
  int kind = in_.range(0, 4);
  Owned* from = own(3u * count + 1);
  fill_from_input(from);
  six_bit(from, 0);
  Owned* to = own(3u * count + 1);
  fill_from_input(to);
  six_bit(to, 0);
  Records before = Records::now();
  switch (kind) {
    case 0: mx_fade_palette(to->data(), count, first, retraces); break;
    case 1: mx_fade_to_black(count, first, retraces); break;
    case 2: mx_fade_from_black(to->data(), count, first, retraces); break;
    case 3: mx_cross_fade(from->data(), to->data(), count, first, retraces); break;
    default: {
      Owned* out = own(3u * count + 1);
      out->bytes.back() = 0x5A;
      const bool to_black = in_.flag();
      const uint16_t step = in_.u16(), steps = in_.u16();
      mx_blend_palette(from->data(), to_black ? nullptr : to->data(), out->data(), count, step, steps);
      if (out->bytes.back() != 0x5A) fail("blend wrote past its colours");
      for (size_t i = 0; i + 1 < out->bytes.size(); ++i)
        if (out->bytes[i] > 63) fail("blend gave a component past 63", out->bytes[i]);
      out->seal();
      break;
    }
  }
  if (kind < 4 && count != 0 && vsync_installed == 1 && user_handler == nullptr && vsync_requests.palette_count != 0)
    fail("a fade returned before its last block was loaded");
  expect_records_unchanged(before, "fade");
}

// Image files of arbitrary bytes (behind a planar image file's or a PCX's header now and then),
// read into an arbitrary layout: whatever the file, only the image's own rectangle is written.
void Session::image_files() {
  static const std::string path = mxtest::temp_base() + "/mx-fuzz-image-" + std::to_string(getpid());
  std::vector<uint8_t> bytes;
  int kind = in_.range(0, 2);
  if (kind == 1) {
    bytes = {'M', 'X', 'P', 'I', 1, 0};
    for (int i = 0; i < 10; ++i) bytes.push_back(in_.u8());
    bytes[6] &= 0x3F, bytes[7] = 0, bytes[8] &= 0x3F, bytes[9] = 0;  // up to 63 x 63
  } else if (kind == 2) {
    bytes.assign(128, 0);
    bytes[0] = 0x0A, bytes[1] = 5, bytes[2] = 1, bytes[3] = 8, bytes[65] = 1;
    bytes[8] = uint8_t(in_.range(0, 80)), bytes[10] = uint8_t(in_.range(0, 40));
    bytes[66] = uint8_t(bytes[8] + 1 + in_.range(0, 3));
    if (in_.flag()) bytes[4] = in_.u8();  // now and then an impossible size
  }
  int n = in_.range(0, 3000);
  for (int i = 0; i < n; ++i) bytes.push_back(in_.u8());
  if (kind == 2 && in_.flag()) {
    bytes.push_back(0x0C);
    bytes.resize(bytes.size() + 768, 0x15);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  int16_t x = static_cast<int16_t>(in_.range(-4, 400)), y = static_cast<int16_t>(in_.range(-4, 300));
  uint16_t page = in_.u16(), width = static_cast<uint16_t>(in_.range(0, 700)), height = static_cast<uint16_t>(in_.range(0, 400));
  Records before = Records::now();
  PlaneCopy planes = PlaneCopy::now();
  static ImageFile image;
  uint16_t r = mx_open_image(&image, path.c_str());
  if (r == MX_IMAGE_OK) {
    r = mx_read_image(&image, x, y, page, width, height);
    expect_changes_inside(planes, page, uint16_t(width / 4), x, y, long(x) + image.width - 1, long(y) + image.height - 1,
                          "an image load wrote outside the image");
  } else {
    expect_changes_inside(planes, page, 1, 1, 1, 0, 0, "an image that did not open wrote display memory");
  }
  if (r > MX_IMAGE_NOT_OPEN) fail("image result", r);
  if (image.file != nullptr) fail("image file left open");
  if (r == MX_IMAGE_TOO_LARGE) expect_changes_inside(planes, page, 1, 1, 1, 0, 0, "an image too large wrote display memory");
  std::remove(path.c_str());
  expect_records_unchanged(before, "image load");
}

void Session::run() {
  uint8_t setup = in_.u8();
  // Scan-out with pixels for one setup byte in sixteen, timing only for the others: pictures
  // cost most of the time under the sanitizers and add no coverage of the library.
  m().vga().set_rendering((setup & 0x0F) == 0x01);
  if (!(setup & 2)) mx_set_mode(static_cast<int16_t>(in_.range(0, 13)), in_.i16());

  static const bool trace = std::getenv("MX_FUZZ_TRACE") != nullptr;  // to read what an input does
  // A second of virtual time is plenty for any program of calls; it keeps inputs that make the
  // monitor scan out frame after frame (slow under the sanitizers) from dominating the run.
  constexpr sim::Time kVirtualBudget = sim::kPicosPerSecond;
  for (int calls = 0; calls < 96 && !in_.empty() && m().now() < kVirtualBudget; ++calls) {
    int op = in_.u8() % 45;
    uint64_t ops_before = m().operations();
    sim::Time time_before = m().now();
    if (trace) std::fprintf(stderr, "call %d: operation %d (mode_valid %d, installed %d)", calls, op, display_state.mode_valid, vsync_installed);
    if (op < 14) {
      mode_and_display(op);
    } else if (op < 18) {
      retrace_timer(op - 14);
    } else if (op < 24) {
      fills_and_copies(op - 18);
    } else if (op < 28) {
      bitmaps(op - 24);
    } else if (op < 29) {
      circles();
    } else if (op < 35) {
      palettes(op - 29);
    } else if (op < 39) {
      text(op - 35);
    } else if (op < 40) {
      formatted(in_.flag());
    } else if (op < 42) {
      pixels_and_lines(op - 40);
    } else if (op < 43) {
      linear_images();
    } else if (op == 44) {
      shapes();
    } else if (in_.flag()) {
      fades();
    } else {
      image_files();
    }
    if (trace)
      std::fprintf(stderr, ": %llu platform operations, %.3f ms\n", static_cast<unsigned long long>(m().operations() - ops_before),
                   sim::to_seconds(m().now() - time_before) * 1e3);
    expect_conventions();
    expect_buffers_intact();
  }

  // The program ends: the timer goes back and nothing is left hooked.
  mx_vsync_remove();
  if (vsync_installed != 0) fail("timer still installed");
  if (m().vector(0x08) != sim::Machine::bios_timer_handler()) fail("interrupt 08h left hooked");
  if (m().pit().channel0().mode() != 2 && m().pit().channel0().mode() != 3) fail("timer mode not given back");
  if (m().pit().channel0().reload() != 65536) fail("timer rate not given back", m().pit().channel0().reload());
  if (in_user_handler != 0) fail("user routine flag left set");
  expect_buffers_intact();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::Machine& m = sim::machine();
  m.reset();
  m.set_stdout_echo(false);
  mxtest::reset_library_records();
  poster = UserPoster();
  Input in(data, size);
  {
    Session session(in);
    session.run();
  }
  // The caller's buffers are gone: the library keeps no reference to them past this point.
  mxtest::reset_library_records();
  return 0;
}
