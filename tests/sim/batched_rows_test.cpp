// The rectangle operations (rows of words written or read, masked rows up or down) against the
// same rows done one single-row operation each, started at many times around the events that
// the machine batches up to: a timer interrupt every 42 us whose handler changes the Map Mask,
// the Read Map Select and a colour, every scan line (scan-out renders), the end of a frame
// (a front end takes it, every other time only). Each start is aligned to an element of the
// rectangle ending exactly on the event, or a picosecond after it. Both forms must
// leave the same clock, counts, port and interrupt logs, planes, latches, bytes read, frames,
// and front-end calls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/sim_fixture.h"

namespace {

sim::Machine& m() { return sim::machine(); }

constexpr uint16_t kRows = 16, kWords = 4, kStride = 11, kLine = 80;
constexpr uint16_t kAt = 0x1F3E;

// The handler: each interrupt moves the Map Mask and the Read Map Select on by one plane and
// changes colour 5, so that where the rows' stores land, what they read and what the frames
// show all depend on the exact operation at which it came.
uint8_t handler_plane = 0;
std::vector<uint64_t> handler_calls;  // the clock and the operation count at each interrupt
void timer_handler() {
  handler_calls.push_back(m().now());
  handler_calls.push_back(m().operations());
  handler_plane = static_cast<uint8_t>((handler_plane + 1) & 3);
  hw_out8(0x3C5, static_cast<uint8_t>(1u << handler_plane));
  hw_out16(0x3CE, static_cast<uint16_t>(handler_plane << 8 | 0x04));
  hw_out8(0x3C8, 5);
  hw_out8(0x3C9, static_cast<uint8_t>(handler_plane * 20));
  hw_out8(0x3C9, 0);
  hw_out8(0x3C9, static_cast<uint8_t>(63 - handler_plane * 20));
  hw_out8(0x20, 0x20);
}

// Takes the waiting frames on every second call only: in between, a frame waits while rows go on.
struct RecordingFrontEnd : sim::FrontEnd {
  std::vector<uint64_t> calls;  // now and operation count at each call
  int n = 0;
  void serve() override {
    calls.push_back(m().now());
    calls.push_back(m().operations());
    if (++n % 2 == 0)
      while (m().vga().frame_queue().take() != nullptr) {
      }
  }
};

struct Outcome {
  sim::Time time = 0;
  uint64_t operations = 0, reads = 0, writes = 0, interrupts = 0;
  std::vector<uint64_t> ports, interrupt_log, frames, front_end, handler;
  std::vector<uint8_t> planes, latches, read;
};

// A digest of n bytes (n a multiple of 8), eight at a time.
uint64_t digest(const void* p, size_t n, uint64_t h = 1469598103934665603ull) {
  for (size_t i = 0; i < n; i += 8) {
    uint64_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(p) + i, 8);
    h = (h ^ v) * 1099511628211ull;
    h ^= h >> 29;
  }
  return h;
}

// Every third byte colour 0, and row 5 all of it: a row with no store at all.
uint8_t source_byte(uint32_t i) {
  if (i / kStride == 5 || i % 3 == 1) return 0;
  return static_cast<uint8_t>(i * 37 + 11);
}

struct Case {
  const char* name;
  sim::Time element;  // the cost of one element: a word, or a masked row's stored byte
  uint32_t elements;  // elements in the whole rectangle
  std::function<void(const uint8_t* src, uint8_t* dst)> rectangle, rows;
};

uint32_t masked_elements() {
  uint32_t n = 0;
  for (uint32_t r = 0; r < kRows; ++r)
    for (uint32_t i = 0; i < 2 * kWords; ++i) n += source_byte(r * kStride + i) != 0;
  return n;
}

std::vector<Case> cases() {
  const sim::CostTable costs;
  auto masked = [&costs](bool backward) {
    return Case{backward ? "masked rows, downward" : "masked rows", costs.video_byte, masked_elements(),
                [=](const uint8_t* src, uint8_t*) {
                  hw_video_write_masked_rows8(kAt, src, 2 * kWords, kRows, kStride, kLine, backward);
                },
                [=](const uint8_t* src, uint8_t*) {
                  for (uint16_t r = 0; r < kRows; ++r)
                    hw_video_write_masked8(static_cast<uint16_t>(kAt + r * kLine), src + r * kStride, 2 * kWords, backward);
                }};
  };
  return {
      {"word rows written", costs.video_word, kRows * kWords,
       [](const uint8_t* src, uint8_t*) { hw_video_write_rows16(kAt, src, kWords, kRows, kStride, kLine); },
       [](const uint8_t* src, uint8_t*) {
         for (uint16_t r = 0; r < kRows; ++r) hw_video_write_block16(static_cast<uint16_t>(kAt + r * kLine), src + r * kStride, kWords);
       }},
      {"word rows read", costs.video_word, kRows * kWords,
       [](const uint8_t*, uint8_t* dst) { hw_video_read_rows16(dst, kAt, kWords, kRows, kStride, kLine); },
       [](const uint8_t*, uint8_t* dst) {
         for (uint16_t r = 0; r < kRows; ++r) hw_video_read_block16(dst + r * kStride, static_cast<uint16_t>(kAt + r * kLine), kWords);
       }},
      masked(false),
      masked(true),
  };
}

// Mode 13h unchained, a varied picture, the timer at 50 ticks with the handler, rendering on,
// time run on to `settle`; the front end installed.
void set_up(sim::Time settle, RecordingFrontEnd* front_end) {
  m().reset();
  m().set_stdout_echo(false);
  hw_bios_set_mode(0x13);
  hw_out16(0x3C4, 0x0604);
  hw_out16(0x3D4, 0x0014);
  hw_out16(0x3D4, 0xE317);
  static const std::vector<uint8_t> picture = [] {
    std::vector<uint8_t> p(4 * sim::kPlaneSize);
    for (uint32_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7 + (i >> 16) * 59 + (i >> 9));
    return p;
  }();
  for (int q = 0; q < 4; ++q) std::memcpy(m().vga().memory().plane(q), &picture[q * sim::kPlaneSize], sim::kPlaneSize);
  handler_plane = 0;
  hw_set_interrupt_vector(0x08, timer_handler);
  hw_out8(0x43, 0x34);
  hw_out8(0x40, 50);
  hw_out8(0x40, 0);
  hw_out16(0x3C4, 0x0F02);  // the sequencer index at Map Mask, for the handler's writes
  m().set_front_end(front_end);
  m().run_until(settle);
}

// The frames finished from now on, each by its number, time and a digest of its pixels.
void watch_frames(Outcome* out) {
  m().vga().set_frame_listener([out](const sim::Frame& f) {
    out->frames.push_back(f.number);
    out->frames.push_back(f.completed_at);
    out->frames.push_back(digest(f.index.data(), f.index.size(), digest(f.rgb.data(), f.rgb.size() * 4)));
  });
}

// `raised`: an interrupt request comes from outside just before the rectangle, to be taken at
// the first boundary that takes one. `forced`: one is forced at that operation of the
// rectangle (1 its first), as a test forces it.
Outcome run(const std::function<void(const uint8_t*, uint8_t*)>& op, sim::Time settle, sim::Time start, bool raised = false,
            uint64_t forced = 0, bool log_ports = true) {
  Outcome out;
  RecordingFrontEnd front_end;
  set_up(settle, &front_end);
  m().run_until(start);
  watch_frames(&out);
  std::vector<uint8_t> src(kRows * kStride);
  for (uint32_t i = 0; i < src.size(); ++i) src[i] = source_byte(i);
  out.read.assign(kRows * kStride, 0xEE);
  const uint64_t ops = m().operations(), reads = m().video_reads(), writes = m().video_writes(), taken = m().interrupts_taken();
  m().clear_port_log();
  m().set_port_logging(log_ports);
  front_end.calls.clear();
  handler_calls.clear();
  if (raised) m().raise_irq(0);
  if (forced != 0) m().force_interrupt_at_operation(m().operations() + forced, 0);
  op(src.data(), out.read.data());
  m().set_port_logging(false);
  out.time = m().now();
  out.operations = m().operations() - ops;
  out.reads = m().video_reads() - reads;
  out.writes = m().video_writes() - writes;
  out.interrupts = m().interrupts_taken() - taken;
  out.handler = handler_calls;
  // The frame the rows were drawn in, finished.
  m().run_until(m().vga().next_frame_completion(m().now()) + 1);
  for (const sim::PortAccess& a : m().port_log())
    out.ports.insert(out.ports.end(), {a.time, a.op, a.port, a.value, a.width, a.write, a.in_interrupt});
  for (const sim::InterruptEntry& e : m().interrupt_log()) out.interrupt_log.insert(out.interrupt_log.end(), {e.time, e.vector});
  out.front_end = front_end.calls;
  for (int q = 0; q < 4; ++q) {
    const uint8_t* plane = m().vga().memory().plane(q);
    out.planes.insert(out.planes.end(), plane, plane + sim::kPlaneSize);
    out.latches.push_back(m().vga().memory().latch(q));
  }
  m().set_front_end(nullptr);
  m().vga().set_frame_listener(nullptr);
  return out;
}

// The next time of each kind of event after t, as the machine would meet it left alone: the
// timer's interrupt, the start of the scan line that shows the rectangle's ninth row (whose
// stores must show in it only when they come before it) and the end of the frame.
struct Events {
  sim::Time timer, line, frame_end;
};
constexpr uint32_t kWatchedLine = 2 * (kAt / kLine + 8);  // mode 13h scans each row twice
Events events_after(sim::Time settle, sim::Time t) {
  RecordingFrontEnd front_end;
  set_up(settle, &front_end);
  Events e;
  m().run_until(t);
  e.timer = m().pit().next_irq_time(m().now());
  while (m().vga().beam(m().vga().scan_due()).line != kWatchedLine) m().run_until(m().vga().scan_due());
  e.line = m().vga().scan_due();
  e.frame_end = m().vga().completion_due();
  m().set_front_end(nullptr);
  return e;
}

TEST(BatchedRows, EveryRectangleDoesWhatItsRowsDoOneByOneAtEveryStartAroundAnEvent) {
  const sim::Time settle = 14 * sim::kPicosPerSecond / 1000;  // just before the first frame ends
  int compared = 0;
  for (const Case& c : cases()) {
    const sim::Time span = c.elements * c.element;
    // Events well after the settling and past the whole rectangle's length, so every start fits.
    const Events e = events_after(settle, settle + span + 10 * sim::kPicosPerMicro);
    for (const auto& [kind, event] : {std::pair<const char*, sim::Time>{"timer", e.timer}, {"line", e.line}, {"frame end", e.frame_end}}) {
      for (uint32_t j = 0; j <= c.elements; ++j) {
        for (int d : {0, 1}) {
          const sim::Time start = event - j * c.element + static_cast<sim::Time>(d);
          SCOPED_TRACE(std::string(c.name) + ", element " + std::to_string(j) + " of " + std::to_string(c.elements) +
                       " ending at the " + kind + (d ? " plus 1 ps" : ""));
          const Outcome a = run(c.rectangle, settle, start);
          const Outcome b = run(c.rows, settle, start);
          ASSERT_EQ(a.time, b.time);
          ASSERT_EQ(a.operations, b.operations);
          ASSERT_EQ(a.reads, b.reads);
          ASSERT_EQ(a.writes, b.writes);
          ASSERT_EQ(a.interrupts, b.interrupts);
          ASSERT_EQ(a.ports, b.ports);
          ASSERT_EQ(a.interrupt_log, b.interrupt_log);
          ASSERT_EQ(a.frames, b.frames);
          ASSERT_EQ(a.front_end, b.front_end);
          ASSERT_EQ(a.read, b.read);
          ASSERT_EQ(a.latches, b.latches);
          ASSERT_TRUE(a.planes == b.planes);
          ++compared;
        }
      }
    }
    for (uint32_t j = 0; j < 8; ++j) {  // a request waiting as the rectangle begins, or forced in it
      const bool raised = j < 4;
      const uint64_t forced = raised ? 0 : uint64_t{1} << (2 * (j - 4));  // operations 1, 4, 16, 64
      SCOPED_TRACE(std::string(c.name) + (raised ? ", a request raised, start " + std::to_string(j)
                                                 : ", an interrupt forced at operation " + std::to_string(forced)));
      const sim::Time start = e.timer - span - (j % 4 + 1) * 5 * sim::kPicosPerMicro;
      const Outcome a = run(c.rectangle, settle, start, raised, forced);
      const Outcome b = run(c.rows, settle, start, raised, forced);
      ASSERT_EQ(a.interrupt_log, b.interrupt_log);
      ASSERT_EQ(a.ports, b.ports);
      ASSERT_TRUE(a.planes == b.planes);
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

// The rectangles meet every kind of event the comparison above relies on: interrupts taken in
// the middle, a frame finished and handed to the front end, rows of one operation split.
TEST(BatchedRows, TheComparedRectanglesMeetInterruptsAndFrameEnds) {
  const sim::Time settle = 14 * sim::kPicosPerSecond / 1000;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const sim::Time span = c.elements * c.element;
    const Events e = events_after(settle, settle + span + 10 * sim::kPicosPerMicro);
    const Outcome a = run(c.rectangle, settle, e.frame_end - span / 2);
    EXPECT_GE(a.interrupts, 1u);
    EXPECT_FALSE(a.frames.empty());
    EXPECT_FALSE(a.front_end.empty());
  }
}

}  // namespace

// A Map Mask written as one word takes a fast path when no one logs ports and no event falls in
// it; logging the ports forces the general path. A glyph's rows (a Map Mask word and a store
// per column with dots) started so that each of its operations in turn ends exactly on the
// timer's interrupt, the watched scan line or the frame's end, or a picosecond after: both
// paths must leave the same clock, counts, interrupts (where the handler ran), planes, latches,
// frames and front-end calls.
TEST(BatchedRows, AMapMaskWordDoesWhatTheGeneralPathDoesAtEveryStartAroundAnEvent) {
  static const uint8_t glyph[8] = {0x81, 0xFF, 0x00, 0x3C, 0x42, 0x18, 0xE7, 0x5A};
  const auto draw = [](const uint8_t*, uint8_t*) { hw_video_write_glyph_rows(kAt, glyph, 8, kLine, 3, 0x2A, nullptr); };
  // The operations' ends, from the start: per row with dots, per column with some, a word out
  // (two bus cycles) and a store.
  const sim::CostTable costs;
  std::vector<sim::Time> ends;
  sim::Time t = 0;
  for (uint8_t g : glyph) {
    const uint16_t v = static_cast<uint16_t>(g << 3);
    for (int k = 0; k < 3; ++k)
      if (v >> (4 * k) & 0x0F) {
        ends.push_back(t += 2 * costs.port_access);
        ends.push_back(t += costs.video_byte);
      }
  }
  const sim::Time settle = 14 * sim::kPicosPerSecond / 1000;
  const Events e = events_after(settle, settle + t + 10 * sim::kPicosPerMicro);
  int compared = 0;
  for (const auto& [kind, event] : {std::pair<const char*, sim::Time>{"timer", e.timer}, {"line", e.line}, {"frame end", e.frame_end}}) {
    for (size_t j = 0; j < ends.size(); ++j) {
      for (int d : {0, 1}) {
        const sim::Time start = event - ends[j] + static_cast<sim::Time>(d);
        SCOPED_TRACE(std::string("operation ") + std::to_string(j + 1) + " of " + std::to_string(ends.size()) +
                     " ending at the " + kind + (d ? " plus 1 ps" : ""));
        const Outcome fast = run(draw, settle, start, false, 0, false);
        const Outcome general = run(draw, settle, start, false, 0, true);
        ASSERT_EQ(fast.time, general.time);
        ASSERT_EQ(fast.operations, general.operations);
        ASSERT_EQ(fast.writes, general.writes);
        ASSERT_EQ(fast.interrupts, general.interrupts);
        ASSERT_EQ(fast.handler, general.handler);
        ASSERT_EQ(fast.frames, general.frames);
        ASSERT_EQ(fast.front_end, general.front_end);
        ASSERT_EQ(fast.latches, general.latches);
        ASSERT_TRUE(fast.planes == general.planes);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, static_cast<int>(6 * ends.size()));
}
