// The keyboard and its controller clock by clock, the BIOS's keyboard handler byte by byte, and
// the two together on the machine: keys become bytes on port 60h with IRQ 1, and keystrokes in
// the BIOS buffer that INT 16h hands out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/hw.h"
#include "platform/sim/bios_keyboard.h"
#include "platform/sim/keyboard_controller.h"
#include "tests/support/sim_fixture.h"

namespace {

using sim::KeyboardController;
using sim::Time;
constexpr Time kMs = sim::kPicosPerSecond / 1000;

// Everything the keyboard sends until `until`, read the moment it arrives, with the times.
struct Received {
  std::vector<uint8_t> bytes;
  std::vector<Time> times;
};
Received drain(KeyboardController& k, Time until) {
  Received r;
  for (Time t = k.next_event(); t <= until; t = k.next_event()) {
    if (k.advance(t)) {
      r.bytes.push_back(k.read_data(t));
      r.times.push_back(t);
    }
  }
  return r;
}

TEST(KeyboardController, ABytePerByteTimeAndTheNextOnlyAfterTheProgramHasReadPort60h) {
  KeyboardController k;
  k.key(0, 0x4D, true, true);  // grey Right: E0 4D, then E0 CD
  k.key(0, 0x4D, true, false);
  EXPECT_FALSE(k.advance(KeyboardController::kByteTime - 1));
  EXPECT_EQ(k.status() & 0x01, 0);
  ASSERT_TRUE(k.advance(KeyboardController::kByteTime));
  EXPECT_EQ(k.status() & 0x01, 1);
  EXPECT_EQ(k.output(), 0xE0);

  // Nobody reads for 50 ms: the rest waits in the keyboard, the output buffer keeps its byte.
  EXPECT_FALSE(k.advance(50 * kMs));
  EXPECT_EQ(k.bytes_waiting(), 3u);
  EXPECT_EQ(k.read_data(50 * kMs), 0xE0);
  EXPECT_EQ(k.status() & 0x01, 0);
  EXPECT_EQ(k.read_data(50 * kMs), 0xE0) << "a second read gives the same byte, as chained handlers rely on";
  EXPECT_EQ(k.next_event(), 50 * kMs + KeyboardController::kByteTime);

  Received r = drain(k, sim::kPicosPerSecond);
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{0x4D, 0xE0, 0xCD}));
  EXPECT_EQ(r.times[0], 51 * kMs);
  EXPECT_EQ(r.times[2], 53 * kMs);
  EXPECT_EQ(k.next_event(), KeyboardController::kNoEvent);
}

TEST(KeyboardController, AHeldKeyRepeatsAfterHalfASecondTillItComesUpOrAnotherGoesDown) {
  KeyboardController k;
  k.key(0, 0x1E, false, true);  // A held 1.2 s: repeats at 0.5 s + n x 91.7 ms, the last at 1.142 s
  k.key(1200 * kMs, 0x1E, false, false);
  k.key(2000 * kMs, 0x1E, false, true);  // A again, then S while A is still down
  k.key(2100 * kMs, 0x1F, false, true);
  k.key(2700 * kMs, 0x1E, false, false);  // A coming up does not stop S repeating
  k.key(3000 * kMs, 0x1F, false, false);
  Received r = drain(k, 10 * sim::kPicosPerSecond);

  std::vector<uint8_t> expected(9, 0x1E);
  // Then A up, A down, S down; S repeats from 2.6 s (2.6, 2.692, 2.783, 2.875, 2.967 s), and A's
  // break at 2.7 s falls between the second and the third repeat.
  for (uint8_t b : {0x9E, 0x1E, 0x1F, 0x1F, 0x1F, 0x9E, 0x1F, 0x1F, 0x1F, 0x9F}) expected.push_back(b);
  ASSERT_EQ(r.bytes, expected);
  EXPECT_EQ(r.times[1], 500 * kMs + KeyboardController::kByteTime);
  EXPECT_EQ(r.times[2] - r.times[1], KeyboardController::kTypematicPeriod);
}

TEST(KeyboardController, RepeatedEventsChangeNothingAndEqualTimesKeepTheirOrder) {
  KeyboardController k;
  k.key(5 * kMs, 0x10, false, false);  // Q up while up
  k.key(5 * kMs, 0x10, false, true);
  k.key(5 * kMs, 0x10, false, true);   // down while down
  k.key(5 * kMs, 0x11, false, true);
  k.key(5 * kMs, 0x10, false, false);
  k.key(5 * kMs, 0x11, false, false);
  EXPECT_EQ(drain(k, sim::kPicosPerSecond).bytes, (std::vector<uint8_t>{0x10, 0x11, 0x90, 0x91}));
}

TEST(KeyboardController, AFullKeyboardBufferEndsInAnOverrunCodeAndThenCarriesOn) {
  KeyboardController k;
  for (int i = 0; i < 20; ++i) {  // 40 bytes at once, and nobody reads for a second
    k.key(0, static_cast<uint8_t>(0x10 + i), false, true);
    k.key(0, static_cast<uint8_t>(0x10 + i), false, false);
  }
  k.advance(sim::kPicosPerSecond);
  EXPECT_EQ(k.output(), 0x10);
  EXPECT_LE(k.bytes_waiting(), KeyboardController::kKeyboardBuffer);
  k.key(2 * sim::kPicosPerSecond, 0x30, false, true);  // a key after the drain comes through again
  k.key(2 * sim::kPicosPerSecond, 0x30, false, false);
  k.read_data(sim::kPicosPerSecond);
  std::vector<uint8_t> expected = {0x90};
  for (uint8_t c = 0x11; c <= 0x16; ++c) {
    expected.push_back(c);
    expected.push_back(static_cast<uint8_t>(c | 0x80));
  }
  expected.push_back(0x17);
  expected.push_back(KeyboardController::kOverrun);
  expected.push_back(0x30);
  expected.push_back(0xB0);
  EXPECT_EQ(drain(k, 3 * sim::kPicosPerSecond).bytes, expected);
}

TEST(KeyboardController, CommandsAreAnsweredAheadOfTheKeys) {
  KeyboardController k;
  k.key(0, 0x1E, false, true);
  k.key(0, 0x1E, false, false);
  k.write_data(0xFF, 0);  // reset
  k.write_data(0xEE, 0);  // echo, answered first: it came last
  EXPECT_EQ(drain(k, sim::kPicosPerSecond).bytes, (std::vector<uint8_t>{0xEE, 0xFA, 0xAA, 0x1E, 0x9E}));
}

// ---- The BIOS's keyboard handler --------------------------------------------------------------

struct Typed {
  std::vector<uint16_t> words;
  int breaks = 0;
};
Typed type(sim::BiosKeyboardState& s, std::initializer_list<uint8_t> bytes) {
  Typed t;
  for (uint8_t b : bytes) {
    uint16_t w = 0;
    sim::BiosKeyAction a = sim::bios_keyboard_byte(s, b, w);
    if (a == sim::BiosKeyAction::key) t.words.push_back(w);
    if (a == sim::BiosKeyAction::ctrl_break) ++t.breaks;
  }
  return t;
}

TEST(BiosKeyboard, BytesBecomeTheKeystrokesOfTheUsLayout) {
  struct Case {
    const char* what;
    std::initializer_list<uint8_t> bytes;
    std::vector<uint16_t> words;
  };
  const Case cases[] = {
      {"a, and its break", {0x1E, 0x9E}, {0x1E61}},
      {"Shift-a", {0x2A, 0x1E, 0x9E, 0xAA}, {0x1E41}},
      {"Caps Lock, a, Shift-a", {0x3A, 0xBA, 0x1E, 0x2A, 0x1E}, {0x1E41, 0x1E61}},
      {"Caps Lock leaves digits", {0x3A, 0xBA, 0x02}, {0x0231}},
      {"Shift-2, Shift-/", {0x2A, 0x03, 0x35}, {0x0340, 0x353F}},
      {"Enter, Escape, Space, Backspace, Tab", {0x1C, 0x01, 0x39, 0x0E, 0x0F}, {0x1C0D, 0x011B, 0x3920, 0x0E08, 0x0F09}},
      {"Shift-Tab", {0x36, 0x0F}, {0x0F00}},
      {"Ctrl-C, right Ctrl-Z", {0x1D, 0x2E, 0x9D, 0xE0, 0x1D, 0x2C}, {0x2E03, 0x2C1A}},
      {"Alt-X, Alt-1, Alt-=", {0x38, 0x2D, 0x02, 0x0D}, {0x2D00, 0x7800, 0x8300}},
      {"F1, Shift-F1, Ctrl-F10, Alt-F12", {0x3B, 0x2A, 0x3B, 0xAA, 0x1D, 0x44, 0x9D, 0x38, 0x58}, {0x3B00, 0x5400, 0x6700, 0x8C00}},
      {"grey Right, Up (fake shifts ignored), Delete", {0xE0, 0x4D, 0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xAA, 0xE0, 0x53}, {0x4D00, 0x4800, 0x5300}},
      {"keypad 4 without, then with Num Lock; keypad - and +", {0x4B, 0x45, 0xC5, 0x4B, 0x4A, 0x4E}, {0x4B00, 0x4B34, 0x4A2D, 0x4E2B}},
      {"Num Lock with Shift gives the cursor keys", {0x45, 0xC5, 0x2A, 0x48}, {0x4800}},
      {"keypad Enter and /", {0xE0, 0x1C, 0xE0, 0x35}, {0x1C0D, 0x352F}},
      {"Ctrl-Left", {0x1D, 0xE0, 0x4B}, {0x7300}},
      {"Pause's six bytes are no keystroke", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x1E}, {0x1E61}},
      {"Pause's 45h and C5h are not Num Lock", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x4B}, {0x4B00}},
      {"overrun and answers are no keystroke", {0xFF, 0xFA, 0x00, 0xFE, 0x1F}, {0x1F73}},
  };
  for (const Case& c : cases) {
    sim::BiosKeyboardState s;
    EXPECT_EQ(type(s, c.bytes).words, c.words) << c.what;
  }
}

TEST(BiosKeyboard, ShiftFlagsFollowBothCtrlKeysAndALockTogglesOncePerPress) {
  sim::BiosKeyboardState s;
  type(s, {0x1D, 0xE0, 0x1D});  // both Ctrl keys down
  EXPECT_EQ(s.shift_flags, sim::kShiftCtrl);
  type(s, {0xE0, 0x9D});  // right one up: the left still holds it
  EXPECT_EQ(s.shift_flags, sim::kShiftCtrl);
  type(s, {0x9D, 0x2A, 0x38});
  EXPECT_EQ(s.shift_flags, sim::kShiftLeft | sim::kShiftAlt);
  type(s, {0xAA, 0xB8, 0x3A, 0x3A, 0x3A, 0xBA});  // Caps Lock held: the keyboard repeats it
  EXPECT_EQ(s.shift_flags, sim::kCapsLock);
  type(s, {0x3A, 0xBA, 0x52, 0xD2});
  EXPECT_EQ(s.shift_flags, sim::kInsert);
}

TEST(BiosKeyboard, CtrlBreakIsTheBreakNotAKeystroke) {
  sim::BiosKeyboardState s;
  Typed t = type(s, {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D});
  EXPECT_EQ(t.breaks, 1);
  EXPECT_TRUE(t.words.empty());
  EXPECT_EQ(s.shift_flags & sim::kScrollLock, 0) << "Ctrl-Break must not toggle Scroll Lock";
}

// ---- On the machine -----------------------------------------------------------------------------

class KeyboardOnTheMachine : public mxtest::SimTest {};

TEST_F(KeyboardOnTheMachine, AKeyGoesThroughIrq1AndTheBiosHandlerIntoTheBuffer) {
  m().key_down(0x2A);  // Shift-A, typed
  m().key_down(0x1E);
  m().key_up(0x1E);
  m().key_up(0x2A);
  EXPECT_FALSE(hw_key_waiting()) << "a key takes a byte time to reach the controller";
  m().run_for(10 * kMs);
  EXPECT_TRUE(hw_key_waiting());
  uint16_t key = 0;
  ASSERT_TRUE(hw_bios_peek_key(&key));
  EXPECT_EQ(key, 0x1E41);
  EXPECT_EQ(m().keyboard().count(), 1u) << "a peek leaves the key";
  EXPECT_EQ(hw_bios_read_key(), 0x1E41);
  EXPECT_FALSE(hw_bios_peek_key(&key));
  EXPECT_EQ(hw_bios_shift_state(), 0);
  m().key_down(0x36);
  m().run_for(10 * kMs);
  EXPECT_EQ(hw_bios_shift_state(), sim::kShiftRight);
  EXPECT_EQ(m().keyboard_controller().bytes_delivered(), 5u);
}

TEST_F(KeyboardOnTheMachine, ReadingAKeyWaitsWithInterruptsServedTillOneComes) {
  m().key_event(300 * kMs, 0x1C, false, true);
  uint64_t ticks = m().bios_timer_calls();
  hw_disable_interrupts();  // the BIOS waits with interrupts on, and gives the flag back
  EXPECT_EQ(hw_bios_read_key(), 0x1C0D);
  EXPECT_FALSE(m().interrupts_enabled());
  hw_enable_interrupts();
  EXPECT_GE(m().now(), 300 * kMs + KeyboardController::kByteTime);
  EXPECT_LT(m().now(), 302 * kMs);
  EXPECT_GE(m().bios_timer_calls() - ticks, 5u) << "the BIOS clock stood still while the key was awaited";
}

TEST_F(KeyboardOnTheMachine, KeysTypedWhileInterruptsAreOffAllArriveInOrder) {
  hw_disable_interrupts();
  const uint8_t word[] = {0x23, 0x12, 0x26, 0x26, 0x18};  // "hello", every key down and up
  for (int i = 0; i < 5; ++i) {
    m().key_event(m().now() + static_cast<Time>(i) * kMs / 2, word[i], false, true);
    m().key_event(m().now() + static_cast<Time>(i) * kMs / 2 + kMs / 4, word[i], false, false);
  }
  for (int i = 0; i < 100; ++i) hw_in8(0x3DA);  // 100 us of the program's own work...
  m().run_for(50 * kMs);                     // ...and an idle while: no interrupt can come
  EXPECT_FALSE(hw_key_waiting());
  EXPECT_EQ(hw_in8(0x64) & 0x01, 1) << "the first byte waits in the output buffer";
  hw_enable_interrupts();
  m().run_for(50 * kMs);
  std::vector<uint16_t> keys;
  uint16_t k;
  while (m().keyboard().pop(k)) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x2368, 0x1265, 0x266C, 0x266C, 0x186F}));
}

TEST_F(KeyboardOnTheMachine, WithIrq1MaskedTheProgramCanPollTheController) {
  hw_out8(0x21, 0x02);  // IRQ 1 masked at the interrupt controller
  m().key_down(0x48, true);
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 20000 && bytes.size() < 2; ++i)
    if (hw_in8(0x64) & 0x01) bytes.push_back(hw_in8(0x60));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xE0, 0x48}));
  EXPECT_FALSE(hw_key_waiting());
}

}  // namespace
