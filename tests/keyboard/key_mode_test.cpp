// The key mode for games on the virtual PC: a game that only reads the key table while an arrow
// is held (the keyboard repeating it ten times a second) finds the BIOS's buffer empty, the
// keystrokes taken by the library, where without the key mode it fills; Ctrl-C and Ctrl-Break
// are reported to the game, which ends through its own shutdown.
#include <gtest/gtest.h>

#include "keyboard/game_keys.h"
#include "tests/support/sim_fixture.h"

namespace {

constexpr sim::Time kMs = sim::kPicosPerSecond / 1000;

class KeyMode : public mxtest::SimTest {
 protected:
  // A game's frames for `ms` milliseconds: one look at the table every 14 ms.
  void play(int ms) {
    for (int t = 0; t < ms; t += 14) {
      m().run_for(14 * kMs);
      mx_key_down(MX_KEY_RIGHT);
    }
  }
};

TEST_F(KeyMode, TheBiosBufferNeverFillsWhileTheGameReadsTheTable) {
  for (bool mode : {false, true}) {
    SCOPED_TRACE(mode ? "in the key mode" : "without it");
    SetUp();
    if (mode) {
      mx_key_game_mode(1);
    } else {
      mx_key_install();
    }
    m().key_down(0x4D, true);  // Right, held three seconds
    play(3000);
    EXPECT_EQ(mx_key_down(MX_KEY_RIGHT), 1);
    if (mode) {
      EXPECT_EQ(m().keyboard().count(), 0u);
      EXPECT_GE(game_keys.taken, 25) << "every repeat was a keystroke, taken";
    } else {
      EXPECT_EQ(m().keyboard().count(), 15u) << "the buffer full";
    }
    m().key_up(0x4D, true);
    mx_key_game_mode(0);
    mx_key_remove();
  }
}

TEST_F(KeyMode, CtrlCAndCtrlBreakAreReportedAndTaken) {
  struct Case {
    const char* what;
    uint8_t code;
    bool extended;
  };
  for (const Case& c : {Case{"Ctrl-C", 0x2E, false}, Case{"Ctrl-Break", 0x46, true}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    mx_key_game_mode(1);
    m().key_down(0x1E);  // a letter first: taken, no break
    m().key_up(0x1E);
    play(100);
    EXPECT_EQ(mx_key_break(), 0);
    m().key_down(0x1D);  // left Ctrl
    m().key_down(c.code, c.extended);
    m().key_up(c.code, c.extended);
    m().key_up(0x1D);
    play(100);
    EXPECT_EQ(mx_key_break(), 1);
    EXPECT_EQ(mx_key_break(), 1) << "it stays said";
    EXPECT_FALSE(hw_key_waiting()) << "and the keystroke is taken";
    mx_key_game_mode(1);  // entered again: forgotten
    EXPECT_EQ(mx_key_break(), 0);
    mx_key_game_mode(0);
    mx_key_remove();
  }
}

// Out of the key mode the table's readers leave the BIOS's keystrokes alone.
TEST_F(KeyMode, LeavingItLeavesTheKeystrokes) {
  mx_key_game_mode(1);
  mx_key_game_mode(0);
  m().key_down(0x1E);
  m().key_up(0x1E);
  play(100);
  EXPECT_EQ(m().keyboard().count(), 1u);
  mx_key_remove();
}

}  // namespace
