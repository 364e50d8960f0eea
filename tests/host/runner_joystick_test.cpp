// Joysticks for a program on the virtual PC: the --joystick script (what it schedules, the
// mistakes it refuses) and a headless run of JOY.COM's source driven by one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/joystick_script.h"
#include "platform/host/key_script.h"
#include "tests/host/child_process.h"
#include "tests/host/runner_checks.h"

namespace {

using namespace std::chrono_literals;
using host::ScriptedJoystick;

const std::string kJoy = JOY_RUNNER;

TEST(JoystickScript, PlugsMovesAndButtonsInTheOrderGiven) {
  std::vector<ScriptedJoystick> e;
  std::string error;
  ASSERT_TRUE(host::parse_joystick_script("0:plug 2, 0.5 : 2 -1 0.25,0.8:2b,1:unplug 2,1.5:1A+", 100, e, error)) << error;
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].kind, ScriptedJoystick::plug);
  EXPECT_EQ(e[0].stick, 1);
  EXPECT_EQ(e[1].kind, ScriptedJoystick::move);
  EXPECT_DOUBLE_EQ(e[1].x, -1);
  EXPECT_DOUBLE_EQ(e[1].y, 0.25);
  EXPECT_EQ(e[2].kind, ScriptedJoystick::button);
  EXPECT_EQ(e[2].button_index, 3);
  EXPECT_TRUE(e[2].down);
  EXPECT_FALSE(e[3].down);
  EXPECT_DOUBLE_EQ(e[3].seconds, 0.8 + host::kTapSeconds);
  EXPECT_EQ(e[4].kind, ScriptedJoystick::unplug);
  EXPECT_EQ(e[5].button_index, 0);
}

TEST(JoystickScript, MistakesNameTheItemAndWhatIsWrong) {
  struct Case {
    const char* script;
    const char* mentions;
  };
  const Case cases[] = {
      {"", "item 1"},
      {"1", "TIME:ACTION"},
      {"x:plug 1", "time"},
      {"1:plug 3", "the stick is 1 or 2"},
      {"1:1 2 0", "X and Y from -1 to 1"},
      {"1:1 0", "not plug N"},
      {"1:3A", "not plug N"},
      {"1:1C+", "not plug N"},
      {"1:1A+,2:1A+", "button 1A goes down at 2 s while it is down"},
      {"1:2B-", "button 2B comes up at 1 s while it is up"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptedJoystick> e;
    std::string error;
    EXPECT_FALSE(host::parse_joystick_script(c.script, 100, e, error)) << c.script;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.script << " -> " << error;
  }
}

// Plugged in, pushed right, a tap of A, up and left with B held, then a little right of the
// centre: the program's calibration from the edges it saw puts each where it was.
TEST(RunnerJoystick, AScriptDrivesTheGamePortHeadless) {
  hosttest::Workplace w;
  auto r = hosttest::run({kJoy, "--headless", "--seconds", "2", "--joystick",
                          "0:plug 1,0.5:1 1 0,0.8:1A,1.0:1 -1 -1,1.2:1B+,1.4:1B-,1.6:1 0.5 0"},
                         w.io.path(), 60s, w.headless_env());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string head = "joystick: axes 3\nbuttons 1 at 100,0\nbuttons 0 at 100,0\nbuttons 2 at -100,-100\nbuttons 0 at -100,-100\n";
  EXPECT_EQ(r.out.substr(0, head.size()), head) << r.out;
  int x = -1000, y = -1000;
  ASSERT_EQ(std::sscanf(r.out.c_str() + head.size(), "ended at %d,%d", &x, &y), 2) << r.out;
  EXPECT_NEAR(x, 50, 2);
  EXPECT_EQ(y, 0);
  auto none = hosttest::run({kJoy, "--headless", "--seconds", "1"}, w.io.path(), 60s, w.headless_env());
  EXPECT_EQ(none.out, "no joystick\n") << "nothing plugged in: the port's bits never drop";
}

}  // namespace
