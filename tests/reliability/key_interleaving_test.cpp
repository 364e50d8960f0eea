// Keys arriving at every moment of a frame of a program that runs the retrace timer and the key
// table together: two page flips (the second waits for the interrupt to take the first) with the
// palette cycler as the timer's user routine. A dry run counts the frame's platform operations,
// the retrace interrupt's among them, and notes when each begins; then, on a fresh machine each
// time, a key is tapped so that its first byte reaches port 60h at the 1st, 2nd, ... last of
// them: in the foreground, with interrupts disabled, inside the timer's handler and its user
// routine. Every run must count the tap once in the table, leave the key up, buffer its
// keystroke once through the BIOS, and show the same frames as the run without a key.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "demo/palette_cycler.h"
#include "display/display.h"
#include "keyboard/keyboard.h"
#include "tests/support/sim_fixture.h"
#include "vsync/vsync.h"

namespace {

using sim::Time;

struct Shown {
  uint16_t start;
  uint8_t pan;
  bool operator==(const Shown&) const = default;
};

struct Outcome {
  std::vector<Time> op_times;        // when each operation of the frame began
  std::vector<bool> in_timer;        // whether it was the retrace interrupt's
  std::vector<Shown> frames;
  std::vector<uint16_t> keystrokes;  // what the BIOS buffered
  int presses = 0;
  int down = 0;
  int keyboard_interrupts = 0;
  uint32_t retraces = 0;
};

struct Key {
  const char* name;
  uint8_t code;
  bool extended;
  uint8_t table_key;
  uint16_t keystroke;
  int bytes;  // make and break, with their E0h bytes
};

class KeyInterleaving : public mxtest::SimTest {
 protected:
  // `arrive_at` 0: no key.
  Outcome run(const Key& key, Time arrive_at) {
    m().reset();
    m().set_stdout_echo(false);
    mxtest::reset_library_records();
    Outcome r;
    m().vga().set_rendering(false);
    m().set_port_logging(true);  // for the log of interrupts taken
    m().vga().set_frame_listener([&r](const sim::Frame& f) { r.frames.push_back({f.start_address, f.pel_panning}); });
    mx_set_mode(0, 320);
    mx_set_triple_buffer(200);
    mx_vsync_install(1);
    for (int i = 0; i < 16; ++i) {  // the demo's band, and its cycler as the user routine
      palette_band[3 * i] = palette_band[3 * (31 - i)] = static_cast<uint8_t>(16 + i);
      palette_band[3 * i + 1] = palette_band[3 * i + 2] = palette_band[3 * (31 - i) + 1] = palette_band[3 * (31 - i) + 2] = 0;
    }
    mx_vsync_set_user_handler(cycle_palette);
    mx_key_install();
    if (arrive_at != 0) {  // down and up at once: the break follows one byte time after the make is read
      m().key_event(arrive_at - sim::KeyboardController::kByteTime, key.code, key.extended, true);
      m().key_event(arrive_at - sim::KeyboardController::kByteTime, key.code, key.extended, false);
    }
    m().run_for(sim::kPicosPerSecond / 10);  // past the first, unsynchronised interrupt

    m().set_operation_hook([&r](sim::Machine& mm, uint64_t) {
      r.op_times.push_back(mm.now());
      r.in_timer.push_back(mm.interrupt_depth() > 0);
    });
    mx_page_flip(1, 0);
    mx_page_flip(6, 3);
    m().set_operation_hook(nullptr);
    m().run_for(sim::kPicosPerSecond / 20);  // the flips shown, the key's bytes all handled

    m().vga().set_frame_listener(nullptr);
    r.presses = mx_key_pressed(key.table_key);
    r.down = mx_key_down(key.table_key);
    uint16_t k;
    while (m().keyboard().pop(k)) r.keystrokes.push_back(k);
    for (const auto& e : m().interrupt_log())
      if (e.vector == 0x09) ++r.keyboard_interrupts;
    r.retraces = retrace_count;
    mx_key_remove();
    mx_vsync_remove();
    return r;
  }

  void sweep(const Key& key) {
    Outcome dry = run(key, 0);
    ASSERT_TRUE(dry.keystrokes.empty());
    size_t n = dry.op_times.size();
    size_t in_timer = 0;
    for (bool t : dry.in_timer) in_timer += t;
    ASSERT_GT(in_timer, 50u) << "the frame must take in a retrace interrupt";
    int failures = 0;
    for (size_t k = 0; k < n; ++k) {
      Outcome r = run(key, dry.op_times[k]);
      char why[160] = "";
      if (r.presses != 1 || r.down != 0) {
        std::snprintf(why, sizeof why, "%d presses counted, the key %s", r.presses, r.down ? "still down" : "up");
      } else if (r.keystrokes != std::vector<uint16_t>{key.keystroke}) {
        std::snprintf(why, sizeof why, "%zu keystrokes buffered", r.keystrokes.size());
      } else if (r.keyboard_interrupts != key.bytes) {
        std::snprintf(why, sizeof why, "%d keyboard interrupts for %d bytes", r.keyboard_interrupts, key.bytes);
      } else if (r.frames != dry.frames || r.retraces != dry.retraces) {
        std::snprintf(why, sizeof why, "the frames differ from the run without a key");
      }
      if (why[0] && ++failures <= 3)
        ADD_FAILURE() << key.name << ", first byte at operation " << k + 1 << " of " << n
                      << (dry.in_timer[k] ? " (in the retrace interrupt)" : "") << ": " << why;
    }
    std::printf("[ interleavings ] %s: %zu operations (%zu in the retrace interrupt), %d failures\n", key.name, n, in_timer,
                failures);
    EXPECT_EQ(failures, 0) << key.name;
  }
};

TEST_F(KeyInterleaving, APlainKeyAtEveryOperationOfAFrame) {
  sweep(Key{"space bar", 0x39, false, MX_KEY_SPACE, 0x3920, 2});
}

TEST_F(KeyInterleaving, AnExtendedKeyAtEveryOperationOfAFrame) {
  sweep(Key{"grey Right", 0x4D, true, MX_KEY_RIGHT, 0x4D00, 4});
}

}  // namespace
