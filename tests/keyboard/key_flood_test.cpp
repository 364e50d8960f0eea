// Floods of keys faster than the keyboard can send them: its own buffer overruns, it drops what
// does not fit and sends an overrun byte (FFh) instead. Whatever the overrun cut short (the E0h
// byte of a grey key, the Pause key's E1h sequence, a break code), the key typed after the flood
// must reach both the BIOS and the key table as itself, and no key that went up may stay down.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "keyboard/keyboard.h"
#include "tests/support/sim_fixture.h"

namespace {

constexpr sim::Time kMs = sim::kPicosPerSecond / 1000;
constexpr size_t kRoom = sim::KeyboardController::kKeyboardBuffer - 1;  // bytes before the overrun byte

class KeyFlood : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    m().set_port_logging(true);
    mx_key_install();  // chained to the BIOS's handler: both read every byte
  }
  void sends(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) m().keyboard_sends(b);
  }
  void settle() { m().run_for(60 * kMs); }  // every byte the keyboard holds sent and handled
  int keys_down() {
    int n = 0;
    for (int k = 0; k < 256; ++k) n += mx_key_down(static_cast<uint8_t>(k));
    return n;
  }
  bool overrun_seen() {
    for (const sim::PortAccess& a : m().port_log())
      if (!a.write && a.port == 0x60 && a.value == 0xFF) return true;
    return false;
  }
  // Escape typed once the flood is over: what the BIOS buffers for it and what the table counts.
  std::string escape_after() {
    mx_flush_keys();
    mx_key_pressed(MX_KEY_ESCAPE);
    m().key_down(0x01);
    m().key_up(0x01);
    settle();
    std::string why;
    uint16_t key = 0;
    if (mx_peek_key(&key) != 1 || key != 0x011B) why += " the BIOS did not buffer Escape (011Bh);";
    if (mx_key_pressed(MX_KEY_ESCAPE) != 1) why += " the table did not count Escape once;";
    int down = keys_down();
    if (down != 0) why += " " + std::to_string(down) + " keys still down;";
    return why;
  }
};

struct Code {
  const char* name;
  std::vector<uint8_t> before;  // sent and handled first: the make of a key whose break floods
  std::vector<uint8_t> bytes;
};

// Every kind of code the keyboard sends, the overrun put at each of its bytes in turn: the
// keyboard's buffer is filled with whole taps of S until exactly `at` bytes of the code fit.
TEST_F(KeyFlood, AnOverrunAtEveryByteOfEveryKindOfCodeLosesNoKeyAfterIt) {
  const std::vector<Code> codes = {
      {"A down", {}, {0x1E}},
      {"A up", {0x1E}, {0x9E}},
      {"grey Left down", {}, {0xE0, 0x4B}},
      {"grey Left up", {0xE0, 0x4B}, {0xE0, 0xCB}},
      {"grey Right Ctrl up", {0xE0, 0x1D}, {0xE0, 0x9D}},
      {"Pause", {}, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
  };
  for (const Code& c : codes) {
    for (size_t at = 0; at < c.bytes.size(); ++at) {
      SCOPED_TRACE(std::string(c.name) + ", the overrun at byte " + std::to_string(at));
      m().reset();
      m().set_port_logging(true);
      mxtest::reset_library_records();
      mx_key_install();
      sends(c.before);
      settle();
      std::vector<uint8_t> flood;
      if ((kRoom - at) % 2) flood.push_back(0x9F);  // S up: a whole code of one byte
      while (flood.size() < kRoom - at) flood.insert(flood.end(), {0x1F, 0x9F});
      sends(flood);
      sends(c.bytes);
      settle();
      ASSERT_TRUE(overrun_seen());
      EXPECT_EQ(escape_after(), "");
    }
  }
}

// The answers to a command inside a code: the code is given up, the key after it read as itself.
TEST_F(KeyFlood, AnAnswerInsideACodeEndsIt) {
  for (uint8_t answer : {0xFA, 0xFE}) {
    SCOPED_TRACE(answer);
    sends({0xE0, answer, 0xE1, 0x1D, answer});
    settle();
    EXPECT_EQ(escape_after(), "");
  }
}

// Taps in turn of A, the grey Left and Pause (4 bytes a tap on average), each key up a
// millisecond after it went down, at rates either side of the keyboard's 1,000 bytes a second.
TEST_F(KeyFlood, TapsFasterThanTheKeyboardSendsLoseTapsButNotTheKeyAfterThem) {
  struct Rate {
    int taps_per_second;
    bool overruns;
  };
  for (Rate r : {Rate{200, false}, Rate{500, true}, Rate{2000, true}}) {
    SCOPED_TRACE(std::to_string(r.taps_per_second) + " taps a second");
    m().reset();
    m().set_port_logging(true);
    mxtest::reset_library_records();
    mx_key_install();
    const sim::Time step = sim::kPicosPerSecond / r.taps_per_second;
    const int taps = 150;
    sim::Time t = m().now() + 10 * kMs;
    int a_taps = 0, left_taps = 0;
    std::vector<uint16_t> keystrokes;
    for (int i = 0; i < taps; ++i, t += step) {
      m().run_until(t);
      uint16_t key;
      while (mx_peek_key(&key)) keystrokes.push_back(mx_read_key());
      switch (i % 3) {
        case 0:
          m().key_event(t, 0x1E, false, true);
          m().key_event(t + kMs, 0x1E, false, false);
          ++a_taps;
          break;
        case 1:
          m().key_event(t, 0x4B, true, true);
          m().key_event(t + kMs, 0x4B, true, false);
          ++left_taps;
          break;
        default:
          sends({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
          break;
      }
    }
    settle();
    uint16_t key;
    while (mx_peek_key(&key)) keystrokes.push_back(mx_read_key());
    EXPECT_EQ(overrun_seen(), r.overruns);
    if (!r.overruns) {  // below the byte rate every tap arrives, as itself
      EXPECT_EQ(mx_key_pressed(MX_KEY_A), a_taps);
      EXPECT_EQ(mx_key_pressed(MX_KEY_LEFT), left_taps);
      std::vector<uint16_t> expected;
      for (int i = 0; i < taps; ++i)
        if (i % 3 != 2) expected.push_back(i % 3 == 0 ? 0x1E61 : 0x4B00);
      EXPECT_EQ(keystrokes, expected);
    }
    for (uint16_t k : keystrokes)
      EXPECT_TRUE(k == 0x1E61 || k == 0x4B00) << "a keystroke of no key typed: " << std::hex << k;
    EXPECT_EQ(escape_after(), "");
  }
}

}  // namespace
