// Golden traces: the demo for a fixed number of frames and the test card in each of the fourteen
// modes, run on the virtual PC and reduced to four 64-bit digests each: the port log, the
// interrupt log, every displayed frame (its palette indices and completion time) and the standard
// output. A restructuring of the library or a speed-up of the virtual PC must leave all four as
// they are; they are held against golden_digests.txt.
//
// A change of behaviour made on purpose changes them: print the fresh ones with
//   MX_PRINT_DIGESTS=1 build/tests/golden/golden_trace_test | grep -v '^\['
// and, having looked at why they moved, put those lines into golden_digests.txt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "demo/demo.h"
#include "demo/palette_cycler.h"
#include "tests/dos/test_card.h"
#include "tests/support/sim_fixture.h"

namespace {

// FNV-1a over the little-endian bytes of each field, fed in order.
class Fnv1a {
 public:
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001B3ULL;
  }
  template <class T>
  void value(T v) {
    for (size_t i = 0; i < sizeof v; ++i) {
      uint8_t b = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
      bytes(&b, 1);
    }
  }
  uint64_t digest() const { return h_; }

 private:
  uint64_t h_ = 0xCBF29CE484222325ULL;
};

struct Digests {
  uint64_t ports = 0, interrupts = 0, frames = 0, output = 0;
  bool operator==(const Digests&) const = default;
};

std::string line_of(const std::string& name, const Digests& d) {
  char text[128];
  std::snprintf(text, sizeof text, "%-13s %016llx %016llx %016llx %016llx", name.c_str(),
                static_cast<unsigned long long>(d.ports), static_cast<unsigned long long>(d.interrupts),
                static_cast<unsigned long long>(d.frames), static_cast<unsigned long long>(d.output));
  return text;
}

// The expected digests of one run, from the committed file; false when it has no such line.
bool expected_digests(const std::string& name, Digests* d) {
  std::ifstream file(MX_GOLDEN_DIGESTS);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string first;
    if (!(fields >> first) || first != name) continue;
    fields >> std::hex >> d->ports >> d->interrupts >> d->frames >> d->output;
    return !fields.fail();
  }
  return false;
}

// Hashes what the machine records while a program runs. The logs are drained at every frame so
// that a long run keeps little of them; the digests do not depend on where they were cut.
class TraceRecorder {
 public:
  explicit TraceRecorder(sim::Machine& m) : m_(m) {
    m_.clear_port_log();
    m_.set_port_logging(true);
    m_.vga().set_frame_listener([this](const sim::Frame& f) { on_frame(f); });
  }
  ~TraceRecorder() {
    m_.vga().set_frame_listener(nullptr);
    m_.set_port_logging(false);
  }
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  // Called for every finished frame before the recorder's own work.
  std::function<void(const sim::Frame&)> on_each_frame;

  Digests finish() {
    drain_logs();
    Digests d;
    d.ports = ports_.digest();
    d.interrupts = interrupts_.digest();
    d.frames = frames_.digest();
    Fnv1a out;
    out.bytes(m_.stdout_text().data(), m_.stdout_text().size());
    d.output = out.digest();
    return d;
  }

 private:
  void on_frame(const sim::Frame& f) {
    frames_.value(f.width);
    frames_.value(f.height);
    frames_.value(static_cast<uint8_t>(f.text));
    frames_.value(f.completed_at);
    frames_.bytes(f.index.data(), f.index.size());
    drain_logs();
    if (on_each_frame) on_each_frame(f);
  }

  void drain_logs() {
    for (const sim::PortAccess& a : m_.port_log()) {
      ports_.value(a.time);
      ports_.value(a.port);
      ports_.value(a.value);
      ports_.value(a.width);
      ports_.value(static_cast<uint8_t>(a.write));
      ports_.value(static_cast<uint8_t>(a.in_interrupt));
    }
    for (const sim::InterruptEntry& e : m_.interrupt_log()) {
      interrupts_.value(e.time);
      interrupts_.value(e.vector);
    }
    m_.clear_port_log();
  }

  sim::Machine& m_;
  Fnv1a ports_, interrupts_, frames_;
};

// One run: the demo, or the test card in a mode.
struct GoldenRun {
  std::string name;
  int16_t card_mode;  // -1: the demo
};

constexpr size_t kDemoFrames = 250;  // past a bounce off every edge but the left
constexpr uint16_t kCardAnimateFrames = 12;
constexpr uint16_t kCardHoldFrames = 4;

class GoldenTrace : public mxtest::SimTest, public ::testing::WithParamInterface<GoldenRun> {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The demo's own records as a freshly loaded program has them.
    for (uint8_t& b : palette_band) b = 0;
    cycle_countdown = 4;
  }

  Digests run_demo() {
    TraceRecorder trace(m());
    size_t graphics_frames = 0;
    trace.on_each_frame = [&](const sim::Frame& f) {
      if (!f.text && ++graphics_frames == kDemoFrames) m().inject_key(0x3920);  // space
    };
    EXPECT_EQ(demo_main(), 0);
    return trace.finish();
  }

  Digests run_card(int16_t mode) {
    TraceRecorder trace(m());
    test_card_run({mode, kCardHoldFrames, kCardAnimateFrames});
    EXPECT_FALSE(m().stdout_text().empty());  // it ran to its report
    return trace.finish();
  }
};

TEST_P(GoldenTrace, DigestsAreUnchanged) {
  const GoldenRun& r = GetParam();
  Digests fresh = r.card_mode < 0 ? run_demo() : run_card(r.card_mode);
  const std::string fresh_line = line_of(r.name, fresh);
  if (std::getenv("MX_PRINT_DIGESTS") != nullptr) std::printf("%s\n", fresh_line.c_str());

  Digests want;
  ASSERT_TRUE(expected_digests(r.name, &want))
      << "no line for " << r.name << " in " << MX_GOLDEN_DIGESTS << "; the fresh one:\n"
      << fresh_line;
  EXPECT_EQ(fresh, want) << "the run behaves differently; expected (ports, interrupts, frames, output):\n"
                         << line_of(r.name, want) << "\nfresh:\n"
                         << fresh_line;
}

std::vector<GoldenRun> all_runs() {
  std::vector<GoldenRun> runs = {{"demo", -1}};
  for (int16_t mode = 0; mode < 14; ++mode) runs.push_back({"test_card_" + std::to_string(mode), mode});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenTrace, ::testing::ValuesIn(all_runs()),
                         [](const ::testing::TestParamInfo<GoldenRun>& info) { return info.param.name; });

}  // namespace
