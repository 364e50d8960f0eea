// The key table on the virtual PC: keys typed on its keyboard reach the library's IRQ 1 handler,
// which keeps them, and through it the BIOS, which still buffers the keystrokes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "keyboard/keyboard.h"
#include "tests/support/sim_fixture.h"

namespace {

constexpr sim::Time kMs = sim::kPicosPerSecond / 1000;

class KeyTable : public mxtest::SimTest {
 protected:
  void tap(uint8_t code, bool extended = false) {
    m().key_down(code, extended);
    m().key_up(code, extended);
  }
  void settle() { m().run_for(20 * kMs); }  // every byte sent and handled
  std::vector<uint16_t> keystrokes() {
    std::vector<uint16_t> v;
    uint16_t k;
    while (m().keyboard().pop(k)) v.push_back(k);
    return v;
  }
};

TEST_F(KeyTable, KeysHeldAreDownTillTheyComeUpAndTheBiosStillBuffersThem) {
  mx_key_install();
  EXPECT_EQ(m().vector(0x09), &keyboard_interrupt_handler);
  EXPECT_EQ(previous_keyboard_handler, sim::Machine::bios_keyboard_handler());
  m().key_down(0x4D, true);  // grey Right
  m().key_down(0x2A);        // left Shift
  settle();
  EXPECT_EQ(mx_key_down(MX_KEY_RIGHT), 1);
  EXPECT_EQ(mx_key_down(MX_KEY_LEFT_SHIFT), 1);
  EXPECT_EQ(mx_key_down(MX_KEY_PAD_6), 0) << "the keypad's 6 is a key of its own";
  EXPECT_EQ(mx_shift_state(), MX_SHIFT_LEFT);
  m().key_up(0x4D, true);
  m().key_up(0x2A);
  tap(0x1E);
  settle();
  EXPECT_EQ(mx_key_down(MX_KEY_RIGHT), 0);
  EXPECT_EQ(mx_key_down(MX_KEY_LEFT_SHIFT), 0);
  EXPECT_EQ(keystrokes(), (std::vector<uint16_t>{0x4D00, 0x1E61}));  // Shift alone is no keystroke
  EXPECT_EQ(m().pic().isr(), 0) << "the BIOS's handler, chained to, sent the end of interrupt";
}

TEST_F(KeyTable, PressesAreCountedOnceEachHoweverShortAndRepeatsAreNotPresses) {
  mx_key_install();
  tap(0x39);  // three taps of the space bar before anyone looks
  tap(0x39);
  tap(0x39);
  settle();
  EXPECT_EQ(mx_key_down(MX_KEY_SPACE), 0);
  EXPECT_EQ(mx_key_pressed(MX_KEY_SPACE), 3);
  EXPECT_EQ(mx_key_pressed(MX_KEY_SPACE), 0);

  m().key_down(0x48, true);  // Up held for two seconds: the keyboard repeats it 17 times
  m().run_for(2 * sim::kPicosPerSecond);
  EXPECT_EQ(mx_key_down(MX_KEY_UP), 1);
  EXPECT_EQ(mx_key_pressed(MX_KEY_UP), 1);
  EXPECT_GE(m().keyboard().count(), 15u) << "the BIOS buffered the repeats, as keystrokes";
  EXPECT_EQ(mx_flush_keys(), 15);
  EXPECT_FALSE(hw_key_waiting());
}

TEST_F(KeyTable, BytesThatAreNoKeyLeaveTheTableAlone) {
  mx_key_install();
  m().key_down(0x1C, true);  // keypad Enter, and the keypad's 5 next to it
  m().key_down(0x4C);
  settle();
  // Up as the keyboard sends it with Num Lock on (a fake left Shift first), the Pause key's
  // sequence and answers to commands. (An overrun takes every key up: key_flood_test.cpp.)
  for (uint8_t b : {0xE0, 0x2A, 0xE0, 0x48, 0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0xFA, 0xFE})
    m().keyboard_sends(b);
  settle();
  int down = 0;
  for (int k = 0; k < 256; ++k) down += mx_key_down(static_cast<uint8_t>(k));
  EXPECT_EQ(down, 3);
  EXPECT_EQ(mx_key_down(MX_KEY_UP), 1);
  EXPECT_EQ(mx_key_down(MX_KEY_PAD_ENTER), 1);
  EXPECT_EQ(mx_key_down(MX_KEY_PAD_5), 1);
  EXPECT_EQ(mx_key_pressed(MX_KEY_NUM_LOCK), 0) << "the Pause key's 45h is not Num Lock";
}

TEST_F(KeyTable, RemovalGivesTheVectorBackAndAFurtherKeyChangesNothing) {
  mx_key_install();
  mx_key_install();  // a second installation must not take its own handler for the previous one
  EXPECT_EQ(previous_keyboard_handler, sim::Machine::bios_keyboard_handler());
  m().key_down(0x01);
  settle();
  EXPECT_EQ(mx_key_down(MX_KEY_ESCAPE), 1);
  mx_key_remove();
  EXPECT_EQ(m().vector(0x09), sim::Machine::bios_keyboard_handler());
  EXPECT_EQ(keyboard_state.installed, 0);
  EXPECT_EQ(mx_key_down(MX_KEY_ESCAPE), 0) << "no handler keeps the table now";
  tap(0x1F);
  settle();
  EXPECT_EQ(mx_key_pressed(MX_KEY_S), 0);
  EXPECT_EQ(keystrokes(), (std::vector<uint16_t>{0x011B, 0x1F73}));
  mx_key_remove();  // nothing to give back
  EXPECT_EQ(m().vector(0x09), sim::Machine::bios_keyboard_handler());
}

}  // namespace
