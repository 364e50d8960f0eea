// The browser's key codes on the PC keyboard: the table itself, and keys typed through it on the
// virtual PC arriving as the BIOS keystrokes a PC keyboard gives.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/hw.h"
#include "platform/web/browser_keys.h"
#include "tests/support/sim_fixture.h"

namespace {

using web::PcKey;

TEST(BrowserKeys, EachCodeOnceAndEachKeyOnce) {
  std::set<std::string> codes;
  std::set<std::pair<int, bool>> keys;
  for (const web::BrowserKey& k : web::browser_key_table()) {
    EXPECT_TRUE(codes.insert(k.code).second) << k.code << " listed twice";
    EXPECT_TRUE(keys.insert({k.key.make, k.key.extended}).second) << k.code << " sends the code of another key";
    EXPECT_GE(k.key.make, 0x01);
    EXPECT_LE(k.key.make, 0x7F) << k.code << ": a make code has bit 7 clear";
  }
  EXPECT_GE(codes.size(), 101u) << "the whole 101-key keyboard";
}

TEST(BrowserKeys, KeysTheBrowserNamesButThePcKeyboardLacks) {
  PcKey k{};
  for (const char* code : {"", "AudioVolumeUp", "BrowserBack", "Pause", "PrintScreen", "Fn", "keya", "KeyA "}) {
    EXPECT_FALSE(web::pc_key_of_browser_code(code, k)) << '"' << code << '"';
  }
  EXPECT_FALSE(web::pc_key_of_browser_code(nullptr, k));
}

class BrowserKeysOnTheMachine : public mxtest::SimTest {
 protected:
  // The events 10 ms apart, as quick fingers type them, then time for the last to arrive.
  void type(const std::vector<std::pair<const char*, bool>>& events) {
    const sim::Time ms = sim::kPicosPerSecond / 1000;
    sim::Time at = m().now();
    for (const auto& [code, down] : events) {
      PcKey k{};
      ASSERT_TRUE(web::pc_key_of_browser_code(code, k)) << code;
      m().key_event(at += 10 * ms, k.make, k.extended, down);
    }
    m().run_until(at + 50 * ms);
  }
  std::vector<uint16_t> keystrokes() {
    std::vector<uint16_t> out;
    uint16_t k;
    while (m().keyboard().pop(k)) out.push_back(k);
    return out;
  }
};

TEST_F(BrowserKeysOnTheMachine, TypedKeysBecomeTheKeystrokesOfAPcKeyboard) {
  type({{"ShiftLeft", true}, {"KeyH", true}, {"KeyH", false}, {"ShiftLeft", false},
        {"KeyI", true}, {"KeyI", false}, {"Escape", true}, {"Escape", false},
        {"Enter", true}, {"Enter", false}, {"NumpadEnter", true}, {"NumpadEnter", false},
        {"ArrowLeft", true}, {"ArrowLeft", false}, {"Numpad4", true}, {"Numpad4", false}});
  // Keypad Enter and the grey Left give the same keystrokes as Enter and keypad 4 (without Num
  // Lock) through INT 16h AH=00h: the E0h byte is what tells them apart on port 60h.
  EXPECT_EQ(keystrokes(), (std::vector<uint16_t>{0x2348, 0x1769, 0x011B, 0x1C0D, 0x1C0D, 0x4B00, 0x4B00}));
}

TEST_F(BrowserKeysOnTheMachine, RightCtrlAndAltAreTheShiftsOfTheirLeftKeys) {
  type({{"ControlRight", true}, {"AltRight", true}});
  EXPECT_EQ(hw_bios_shift_state() & 0x0C, 0x0C) << "Ctrl and Alt down";
  type({{"ControlRight", false}, {"AltRight", false}});
  EXPECT_EQ(hw_bios_shift_state() & 0x0C, 0);
}

}  // namespace
