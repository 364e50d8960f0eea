// The --mouse script: what it schedules, and the mistakes it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/key_script.h"
#include "platform/host/mouse_script.h"

namespace {

using host::ScriptedMouse;

// Six items become seven events, because a button named without + or - is a tap: "0.6 : left" goes
// down at 0.6 s and comes up kTapSeconds later. The same item shows that blanks around the parts
// and the case of the name don't matter.
TEST(MouseScript, MovesPlacesAndButtonsInTheOrderGiven) {
  std::vector<ScriptedMouse> events;
  std::string error;
  ASSERT_TRUE(host::parse_mouse_script("0.5:to 160 100, 0.6 : left ,0.8:move -40 7,0.9:Right+,1:Right-,2:Middle+", 1e6, events,
                                       error))
      << error;
  struct Want {
    ScriptedMouse::Kind kind;
    double seconds;
    int32_t x, y;
    uint8_t button;
    bool down;
  };
  // A button event leaves x and y at 0, and a movement leaves the button at 0. The buttons are
  // separate bits: Left 1, Right 2, Middle 4.
  const Want want[] = {{ScriptedMouse::to, 0.5, 160, 100, 0, false},
                       {ScriptedMouse::button, 0.6, 0, 0, 1, true},
                       {ScriptedMouse::button, 0.6 + host::kTapSeconds, 0, 0, 1, false},
                       {ScriptedMouse::move, 0.8, -40, 7, 0, false},
                       {ScriptedMouse::button, 0.9, 0, 0, 2, true},
                       {ScriptedMouse::button, 1.0, 0, 0, 2, false},
                       {ScriptedMouse::button, 2.0, 0, 0, 4, true}};
  // This has to stop the test on a mismatch, since the loop indexes want by the number of events.
  ASSERT_EQ(events.size(), sizeof want / sizeof want[0]);
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, want[i].kind);
    EXPECT_DOUBLE_EQ(events[i].seconds, want[i].seconds);
    EXPECT_EQ(events[i].x, want[i].x);
    EXPECT_EQ(events[i].y, want[i].y);
    EXPECT_EQ(events[i].button_bit, want[i].button);
    EXPECT_EQ(events[i].down, want[i].down);
  }
}

TEST(MouseScript, MistakesNameTheItemAndWhatIsWrong) {
  struct Case {
    const char* script;
    const char* mentions;
  };
  // Each text is a fragment of the expected message. A missing number, one too many, a fraction
  // and 40000 all meet the same refusal.
  const Case cases[] = {
      {"", "item 1"},
      {"1:Left,", "item 2"},
      {"1", "TIME:ACTION"},
      {"x:Left", "time"},
      {"-1:Left", "time"},
      {"1:move 3", "two whole numbers"},
      {"1:to 3 4 5", "two whole numbers"},
      {"1:move 1.5 2", "two whole numbers"},
      {"1:move 40000 0", "two whole numbers"},
      {"1:Lfet", "not move DX DY"},
      {"1:Left+,2:Left+", "Left goes down at 2 s while it is down"},
      {"2:Right-", "Right comes up at 2 s while it is up"},
      {"3:Middle+,1:Middle-", "comes up at 1 s while it is up"},  // in the order of time
  };
  for (const Case& c : cases) {
    std::vector<ScriptedMouse> events;
    std::string error;
    EXPECT_FALSE(host::parse_mouse_script(c.script, 1e6, events, error)) << c.script;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.script << " -> " << error;
    // The runner reports a refused command line as a single line, so the message must not contain
    // a line break.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.script;
  }
}

}  // namespace
