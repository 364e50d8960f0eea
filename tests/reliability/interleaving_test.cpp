// Every interleaving of the retrace interrupt with the producers of its mailbox. A producer runs
// once to count its platform operations; then, on a fresh machine each time, it runs again with
// a timer interrupt forced at its 1st, 2nd, ... last operation. After each run the monitor's side
// (each frame's latched start address and panning, the colour table at each frame) and the port
// log must show every request applied exactly once, whole, in order, in the retrace it belongs
// to: a palette block in the retrace the first interrupt after its post serves; a start address
// in the retrace of the first interrupt after its post that begins before that retrace does
// (one that begins inside a retrace can no longer reach its latch).
#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "demo/palette_cycler.h"
#include "display/display.h"
#include "palette/palette.h"
#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace {

using sim::Time;
using Band = std::array<uint8_t, 48>;  // colours 16 to 31, red, green, blue

struct Flip {
  uint16_t start;
  uint8_t pan;
  bool operator==(const Flip&) const = default;
};

struct Shown {  // one displayed frame as the monitor latched it
  Time completed;
  Flip flip;
  Band band;
};

struct Posted {  // a request from the moment the interrupt could see it
  Time at;
  Flip flip;
  Band colours;
};

struct Outcome {
  std::vector<Shown> frames;
  std::vector<Posted> flips, blocks;
  std::vector<Time> entries;  // timer interrupts taken
  std::vector<sim::PortAccess> log;
  uint64_t post_ops = 0;
  Time post_begin = 0;
  std::string picture;  // what the scenario's picture check found wrong
};

Band dac_band(sim::Machine& m) {
  Band b{};
  for (int i = 0; i < 48; ++i) b[i] = m.vga().dac().entry(static_cast<uint8_t>(16 + i / 3))[i % 3];
  return b;
}

Flip flip_in_mailbox() {
  uint16_t lo = vsync_requests.start_low_word >> 8, hi = vsync_requests.start_high_word >> 8;
  return Flip{static_cast<uint16_t>(hi << 8 | lo), static_cast<uint8_t>(vsync_requests.pel_pan_word >> 8)};
}

class Interleaving : public mxtest::SimTest {
 protected:
  struct Scenario {
    const char* name;
    std::function<void()> setup;  // from power-on to where the post begins
    std::function<void()> post;   // the producer
    std::vector<Flip> flips;      // what it must post, in order
    std::vector<Band> blocks;
    std::function<std::string()> picture = nullptr;  // a check of the frame shown in the end
  };

  // Notes a request the moment it is visible to the interrupt: at the start of the next platform
  // operation (virtual time has not moved since the store), or when a producer returns.
  void note() {
    bool flip = vsync_requests.flip_pending != 0;
    bool block = vsync_requests.palette_count != 0;
    if (flip && !flip_seen_) run_.flips.push_back({m().now(), flip_in_mailbox(), {}});
    if (block && !block_seen_) {
      Band b{};
      std::memcpy(b.data(), vsync_requests.palette_data, 48);
      run_.blocks.push_back({m().now(), {}, b});
    }
    flip_seen_ = flip;
    block_seen_ = block;
  }

  Outcome run(const Scenario& s, uint64_t force_at) {
    m().reset();
    m().set_stdout_echo(false);
    mxtest::reset_library_records();
    run_ = Outcome();
    flip_seen_ = block_seen_ = false;
    m().vga().set_rendering(false);  // the latches and the colour table are all this needs
    m().set_port_logging(true);
    m().vga().set_frame_listener([this](const sim::Frame& f) {
      run_.frames.push_back({f.completed_at, {f.start_address, f.pel_panning}, dac_band(m())});
    });
    m().set_operation_hook([this](sim::Machine&, uint64_t) { note(); });
    s.setup();
    note();
    run_.flips.clear();  // requests of the setup are history: the post's are judged
    run_.blocks.clear();
    run_.post_begin = m().now();
    uint64_t first = m().operations() + 1;
    if (force_at != 0) m().force_interrupt_at_operation(first + force_at - 1);
    s.post();
    note();
    run_.post_ops = m().operations() + 1 - first;
    m().run_for(sim::kPicosPerSecond / 20);  // every request applied, and shown
    m().set_operation_hook(nullptr);
    m().vga().set_frame_listener(nullptr);
    if (s.picture) run_.picture = s.picture();
    run_.log = m().port_log();
    for (const auto& e : m().interrupt_log())
      if (e.vector == 0x08) run_.entries.push_back(e.time);
    mx_vsync_remove();
    return run_;
  }

  bool in_retrace(Time t) { return (m().vga().input_status(t) & 0x08) != 0; }
  // The retrace a handler entered at t synchronises to: the one in progress, or the next.
  Time retrace_served(Time t) {
    Time next = m().vga().next_retrace_start(t);
    if (!in_retrace(t)) return next;
    Time frame = m().vga().next_retrace_start(next) - next;
    return next - frame;
  }
  // The first frame whose picture begins after the retrace at r.
  size_t frame_after(const Outcome& r, Time retrace) {
    for (size_t k = 0; k < r.frames.size(); ++k)
      if (r.frames[k].completed > retrace) return k;
    return r.frames.size();
  }

  __attribute__((format(printf, 1, 2))) static std::string text(const char* format, ...) {
    char buf[256];
    va_list a;
    va_start(a, format);
    std::vsnprintf(buf, sizeof buf, format, a);
    va_end(a);
    return buf;
  }

  // The judgement of one run; empty when every request was applied as it should.
  std::string judge(const Scenario& s, const Outcome& r) {
    if (!r.picture.empty()) return r.picture;
    bool flips = !s.flips.empty();
    const auto& posted = flips ? r.flips : r.blocks;
    size_t n = flips ? s.flips.size() : s.blocks.size();
    if (posted.size() != n) return text("%zu requests posted, %zu expected", posted.size(), n);
    for (size_t i = 0; i < n; ++i) {
      if (flips && !(posted[i].flip == s.flips[i])) return text("request %zu posted as start %04X pan %d", i, posted[i].flip.start, posted[i].flip.pan);
      if (!flips && posted[i].colours != s.blocks[i]) return text("block %zu posted with other colours", i);
    }

    // Applied by the interrupt: each once, in order, as one piece.
    std::vector<Flip> applied;
    std::vector<Band> loaded;
    const auto& log = r.log;
    for (size_t k = 0; k < log.size(); ++k) {
      const sim::PortAccess& a = log[k];
      if (!a.in_interrupt || !a.write || a.time < r.post_begin) continue;
      if (a.port == 0x3D4 && a.width == 16 && (a.value & 0xFF) == 0x0D) {
        if (k + 1 >= log.size() || log[k + 1].port != 0x3D4 || (log[k + 1].value & 0xFF) != 0x0C)
          return text("start address low without its high byte at %zu", k);
        applied.push_back({static_cast<uint16_t>((log[k + 1].value & 0xFF00) | a.value >> 8), 0xFF});
      } else if (a.port == 0x3C0 && a.value == 0x33) {
        if (k + 1 >= log.size() || log[k + 1].port != 0x3C0) return text("panning index without its value");
        bool matched = false;
        for (Flip& f : applied)
          if (f.pan == 0xFF) {
            f.pan = static_cast<uint8_t>(log[k + 1].value);
            matched = true;
            break;
          }
        if (!matched) return text("panning written without a start address before it");
      } else if (a.port == 0x3C8) {
        Band b{};
        size_t j = 0;
        for (; j < 48 && k + 1 + j < log.size() && log[k + 1 + j].port == 0x3C9 && log[k + 1 + j].in_interrupt; ++j)
          b[j] = static_cast<uint8_t>(log[k + 1 + j].value);
        if (j != 48 || a.value != 16) return text("a block of %zu components at %d", j / 3, a.value);
        // All of it while the beam is off the picture, between one frame's end and the next's start.
        sim::BeamPosition from = m().vga().beam(log[k + 1].time), to = m().vga().beam(log[k + 48].time);
        uint32_t shown_lines = m().vga().geometry().display_lines;
        if (from.line < shown_lines || to.line < shown_lines || from.frame != to.frame)
          return text("block %zu written while lines %u..%u were scanned", loaded.size(), from.line, to.line);
        loaded.push_back(b);
      }
    }
    if (flips) {
      if (applied.size() != n) return text("%zu start addresses written by the interrupt, %zu posted", applied.size(), n);
      for (size_t i = 0; i < n; ++i)
        if (!(applied[i] == s.flips[i])) return text("write %zu was start %04X pan %d", i, applied[i].start, applied[i].pan);
    } else {
      if (loaded.size() != n) return text("%zu blocks loaded by the interrupt, %zu posted", loaded.size(), n);
      for (size_t i = 0; i < n; ++i)
        if (loaded[i] != s.blocks[i]) return text("load %zu is not block %zu", i, i);
    }

    // On the monitor: from the first post on, every frame shows the state before it or one of
    // the requests, whole, never going back; each request from the frame after its retrace.
    size_t begin = frame_after(r, posted[0].at);
    if (begin == 0) return "no frame before the first post";
    auto state_of = [&](const Shown& f) -> int {
      if (flips) {
        for (size_t i = n; i-- > 0;)
          if (f.flip == s.flips[i]) return static_cast<int>(i) + 1;
        return f.flip == r.frames[begin - 1].flip ? 0 : -1;
      }
      for (size_t i = n; i-- > 0;)
        if (f.band == s.blocks[i]) return static_cast<int>(i) + 1;
      return f.band == r.frames[begin - 1].band ? 0 : -1;
    };
    int previous = 0;
    for (size_t k = begin; k < r.frames.size(); ++k) {
      int st = state_of(r.frames[k]);
      if (st < 0) return flips ? text("frame %zu shows start %04X with pan %d: parts of two requests", k, r.frames[k].flip.start, r.frames[k].flip.pan)
                               : text("frame %zu shows a colour table of parts of two blocks", k);
      if (st < previous) return text("frame %zu went back to request %d after %d", k, st, previous);
      previous = st;
    }
    for (size_t i = 0; i < n; ++i) {
      Time h = 0;
      for (Time e : r.entries)
        if (e > posted[i].at && (!flips || !in_retrace(e))) {
          h = e;
          break;
        }
      if (h == 0) return text("no interrupt after request %zu", i);
      size_t want = frame_after(r, retrace_served(h));
      if (want >= r.frames.size()) return text("request %zu: no frame after its retrace", i);
      if (state_of(r.frames[want]) != static_cast<int>(i) + 1 || state_of(r.frames[want - 1]) > static_cast<int>(i))
        return text("request %zu is not first shown in frame %zu, the one after its retrace (shows %d, before it %d)", i, want,
                    state_of(r.frames[want]), state_of(r.frames[want - 1]));
    }
    return "";
  }

  // MX_INTERLEAVING_DUMP=1 prints the first failing run of a sweep: interrupts, posts, the
  // start address, panning and timer writes, and the frames, with times and scan lines.
  void dump(const Outcome& r) {
    for (Time e : r.entries) std::printf("entry %.6f ms (line %u)\n", e / 1e9, m().vga().beam(e).line);
    for (const auto& p : r.flips) std::printf("flip posted %.6f ms start %04X pan %d\n", p.at / 1e9, p.flip.start, p.flip.pan);
    for (const auto& a : r.log)
      if (a.port == 0x3D4 || a.port == 0x3C0 || (a.port == 0x40 && a.in_interrupt))
        std::printf("%.6f ms line %u op %llu %s %03X %04X\n", a.time / 1e9, m().vga().beam(a.time).line, (unsigned long long)a.op, a.in_interrupt ? "int" : "   ", a.port, a.value);
    for (size_t k = 0; k < r.frames.size(); ++k) std::printf("frame %zu done %.6f ms start %04X pan %d\n", k, r.frames[k].completed / 1e9, r.frames[k].flip.start, r.frames[k].flip.pan);
  }

  // The dry run and then one run per operation of the post. Returns the interleavings tried.
  void sweep(const Scenario& s) {
    Outcome dry = run(s, 0);
    std::string why = judge(s, dry);
    ASSERT_EQ(why, "") << s.name << ", no interrupt forced";
    uint64_t n = dry.post_ops;
    ASSERT_GT(n, 0u) << s.name;
    int failures = 0;
    for (uint64_t k = 1; k <= n; ++k) {
      Outcome r = run(s, k);
      why = judge(s, r);
      if (!why.empty() && std::getenv("MX_INTERLEAVING_DUMP") && failures == 0) dump(r);
      if (!why.empty() && ++failures <= 3) ADD_FAILURE() << s.name << ", interrupt forced at operation " << k << " of " << n << ": " << why;
    }
    std::printf("[ interleavings ] %s: %llu operations, %llu interleavings, %d failures\n", s.name,
                static_cast<unsigned long long>(n), static_cast<unsigned long long>(n), failures);
    tried_ += n;
    EXPECT_EQ(failures, 0) << s.name;
  }

  // The next frame scanned whole, with its pixels.
  const sim::Frame& whole_frame() {
    m().vga().set_rendering(true);
    m().run_until(m().vga().next_retrace_start(m().now()));
    uint64_t n = m().vga().frames_completed();
    while (m().vga().frames_completed() < n + 1) m().run_for(sim::kPicosPerMicro * 200);
    return m().vga().last_frame();
  }

  // Lets the machine run to a point of the frame: `fraction` of a frame after a retrace start.
  void to_phase(double fraction) {
    m().run_for(sim::kPicosPerSecond / 20);  // past the first, unsynchronised interrupt
    Time r = m().vga().next_retrace_start(m().now());
    Time frame = m().vga().next_retrace_start(r) - r;
    m().run_until(r + static_cast<Time>(fraction * static_cast<double>(frame)));
  }

  Outcome run_;
  bool flip_seen_ = false, block_seen_ = false;
  uint64_t tried_ = 0;
};

// Each post starts at several points of the frame: its operations, and so where the interrupt
// can fall among them, differ with the beam's position when it begins.
std::string phase_name(const ::testing::TestParamInfo<double>& p) {
  char name[32];
  std::snprintf(name, sizeof name, "at_%02d_percent_of_a_frame", static_cast<int>(p.param * 100 + 0.5));
  return name;
}

class FlipPost : public Interleaving, public ::testing::WithParamInterface<double> {};

TEST_P(FlipPost, EveryInterleavingWithTheTimerInstalled) {
  double phase = GetParam();
  char name[64];
  std::snprintf(name, sizeof name, "flip post at %.2f of a frame", phase);
  Scenario s{name,
             [=, this] {
               mx_set_mode(0, 320);
               mx_set_triple_buffer(200);
               mx_vsync_install(1);
               to_phase(phase);
             },
             [this] {
               // Three flips as the demo makes them: the first finds the slot free, the others
               // wait for the one before. Start y * 80 + page + x / 4, panning (x & 3) * 2.
               mx_page_flip(1, 0);
               note();
               mx_page_flip(6, 3);
               note();
               mx_page_flip(3, 1);
               note();
             },
             {{16000, 2}, {32241, 4}, {80, 6}},
             {}};
  sweep(s);
}
INSTANTIATE_TEST_SUITE_P(Phases, FlipPost, ::testing::Values(0.02, 0.3, 0.6, 0.9, 0.99), phase_name);

// The split screen's start address goes through the same mailbox after the Line Compare has
// been written at a retrace start: it waits for that retrace by polling, so its operations run
// to a retrace; the later in the frame it begins, the fewer. Before that it sets the attribute
// controller's PEL panning compatibility bit, an index and a value through one port whose
// flip-flop the interrupt resets: the main area is panned afterwards, so that a lost bit shows
// as a fixed area panned with it.
class SplitScreenPost : public Interleaving, public ::testing::WithParamInterface<double> {};

uint8_t pattern_pixel(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13 + 1); }

TEST_P(SplitScreenPost, EveryInterleavingWithTheTimerInstalled) {
  double phase = GetParam();
  char name[64];
  std::snprintf(name, sizeof name, "split-screen post at %.2f of a frame", phase);
  Scenario s{name,
             [=, this] {
               mx_set_mode(0, 320);
               for (int p = 0; p < 4; ++p)  // pixel (x, y) of the page at 0, rows of 80 bytes
                 for (int i = 0; i < 65536; ++i) m().vga().memory().plane(p)[i] = pattern_pixel(4 * (i % 80) + p, i / 80);
               mx_vsync_install(1);
               mx_set_start_address(1, 0);  // panned, so that the split's own panning 0 shows
               to_phase(phase);
             },
             [this] {
               mx_set_split_screen(150);  // the main area from page_base = 50 rows * 80 = 4000
               note();
               mx_set_start_address(1, 0);  // the main area panned by a pixel again
               note();
             },
             {{4000, 0}, {4000, 2}},
             {},
             [this]() -> std::string {
               const sim::Frame& f = whole_frame();
               for (uint32_t y = 0; y < f.height; ++y)
                 for (uint32_t x = 0; x < f.width; ++x) {
                   int px = static_cast<int>(x), py = static_cast<int>(y);
                   uint8_t want = py < 150 ? m().vga().page_pixel(4000, 80, px + 1, py) : m().vga().page_pixel(0, 80, px, py - 150);
                   if (f.index_at(x, y) != want)
                     return text("pixel (%u, %u) shows %d, not %d: the %s area", x, y, f.index_at(x, y), want, py < 150 ? "main" : "fixed");
                 }
               return "";
             }};
  sweep(s);
}
INSTANTIATE_TEST_SUITE_P(Phases, SplitScreenPost, ::testing::Values(0.9, 0.97), phase_name);

Band block(int k) {
  Band b{};
  for (int j = 0; j < 48; ++j) b[j] = static_cast<uint8_t>((7 * k + 3 * j + 1) & 63);
  return b;
}

class PalettePost : public Interleaving, public ::testing::WithParamInterface<double> {};

TEST_P(PalettePost, EveryInterleavingFromTheForeground) {
  static const Band blocks[3] = {block(1), block(2), block(3)};
  double phase = GetParam();
  char name[64];
  std::snprintf(name, sizeof name, "palette post at %.2f of a frame", phase);
  Scenario s{name,
             [=, this] {
               mx_set_mode(0, 320);
               mx_vsync_install(1);
               to_phase(phase);
             },
             [this] {
               for (const Band& b : blocks) {  // the first finds the slot free, the others wait
                 mx_put_palette_raw(b.data(), 16, 16);
                 note();
               }
             },
             {},
             {blocks[0], blocks[1], blocks[2]}};
  sweep(s);
}
INSTANTIATE_TEST_SUITE_P(Phases, PalettePost, ::testing::Values(0.02, 0.3, 0.6, 0.9, 0.99), phase_name);

// The demo's palette cycler as the timer's user routine: its post is made inside the interrupt,
// with no platform operation of its own, so the operations swept are those of the interrupt in
// which it posts (from its entry to its return) and of the one after it, which loads the block.
TEST_F(Interleaving, PalettePostFromTheUserRoutine) {
  auto band_after = [](int s) {  // the first 16 colours of the band after s rotations
    Band b{};
    for (int j = 0; j < 16; ++j) {
      int i = (j + s) % 32;
      b[3 * j] = static_cast<uint8_t>(i < 16 ? 16 + i : 16 + (31 - i));
    }
    return b;
  };
  Scenario s{"palette post from the user routine",
             [this] {
               mx_set_mode(0, 320);
               mx_vsync_install(1);
               for (int i = 0; i < 16; ++i) {  // the band as the demo builds it
                 uint8_t red = static_cast<uint8_t>(16 + i);
                 palette_band[3 * i] = palette_band[3 * (31 - i)] = red;
                 palette_band[3 * i + 1] = palette_band[3 * (31 - i) + 1] = 0;
                 palette_band[3 * i + 2] = palette_band[3 * (31 - i) + 2] = 0;
               }
               cycle_countdown = 4;
               m().run_for(sim::kPicosPerSecond / 10);
               mx_vsync_set_user_handler(cycle_palette);
               // To the frame before the call that rotates and posts: three calls on.
               while (cycle_countdown != 1) hw_pause();
             },
             [this] {
               // Two interrupts: the one whose user routine posts, and the one that loads it.
               uint32_t count = retrace_count;
               while (retrace_count - count < 2) hw_pause();
               mx_vsync_set_user_handler(nullptr);  // one post to judge
             },
             {},
             {band_after(1)}};
  sweep(s);
}

}  // namespace
