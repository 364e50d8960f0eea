// The BIOS's keystrokes as a program asks for them.
#include <gtest/gtest.h>

#include "keyboard/keyboard.h"
#include "tests/support/sim_fixture.h"

namespace {

// Drives the BIOS keyboard calls with simulated key events and compares the keystroke words and
// shift flags they return. Each word holds the scan code in its high byte and the character in its
// low byte, so Ctrl-C reads as 2E03h.
constexpr sim::Time kMs = sim::kPicosPerSecond / 1000;

class BiosKeys : public mxtest::SimTest {};

TEST_F(BiosKeys, APeekLeavesTheKeystrokeAReadTakesItInOrder) {
  uint16_t key = 0x1234;
  EXPECT_EQ(mx_peek_key(&key), 0);
  EXPECT_EQ(key, 0x1234) << "nothing waits: the word is left as it was";
  m().key_down(0x1D);  // Ctrl-C, then Escape
  m().key_down(0x2E);
  m().key_up(0x2E);
  m().key_up(0x1D);
  m().key_down(0x01);
  m().key_up(0x01);
  // The key bytes reach the BIOS only as simulated time passes, so a peek before this run could
  // still find nothing.
  m().run_for(20 * kMs);
  EXPECT_EQ(mx_peek_key(&key), 1);
  EXPECT_EQ(key, 0x2E03);
  EXPECT_EQ(mx_peek_key(&key), 1);
  EXPECT_EQ(key, 0x2E03);
  EXPECT_EQ(mx_read_key(), 0x2E03);
  EXPECT_EQ(mx_read_key(), 0x011B);
  EXPECT_EQ(mx_flush_keys(), 0);
}

TEST_F(BiosKeys, AReadWaitsForTheNextKeystrokeAndTheShiftStateFollowsTheKeys) {
  // Both presses are scheduled ahead because the read below blocks. With no release scheduled,
  // Shift still counts as held afterwards.
  m().key_event(200 * kMs, 0x36, false, true);  // right Shift held, then F1
  m().key_event(250 * kMs, 0x3B, false, true);
  EXPECT_EQ(mx_read_key(), 0x5400);  // Shift-F1
  EXPECT_GE(m().now(), 250 * kMs);
  EXPECT_EQ(mx_shift_state(), MX_SHIFT_RIGHT);
  m().key_down(0x45);  // Num Lock
  m().run_for(20 * kMs);
  EXPECT_EQ(mx_shift_state(), MX_SHIFT_RIGHT | MX_NUM_LOCK_ON);
  // Five more than fit, so the flush count shows that the excess is lost.
  for (int i = 0; i < 20; ++i) m().inject_key(static_cast<uint16_t>(0x1E61 + i));
  EXPECT_EQ(mx_flush_keys(), 15) << "the BIOS buffer holds 15 keystrokes";
  uint16_t key;
  EXPECT_EQ(mx_peek_key(&key), 0);
}

}  // namespace
