// The mouse of a program on the virtual PC, through the runner: a --mouse script headless, and
// the window's mouse under Xvfb moved and clicked by xdotool. The program is MOUSE.COM's source:
// it reports each press and release with where it happened, and draws the library's cursor.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/host/child_process.h"
#include "tests/host/image_files.h"
#include "tests/host/runner_checks.h"
#include "tests/host/x_display.h"

namespace {

using namespace std::chrono_literals;

const std::string kMouse = MOUSE_RUNNER;

// The report's lines about the mouse, the first (where it started) and the last aside.
std::string events_of(const std::string& out) {
  std::string events;
  size_t at = 0;
  for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = out.substr(at, end - at);
    if (line.rfind("pressed ", 0) == 0 || line.rfind("released ", 0) == 0) events += line + "; ";
  }
  return events;
}

// Places, taps and mickeys (two a pixel down); the last picture has the cursor's point at the
// place the script left the mouse.
TEST(RunnerMouse, AScriptMovesAndClicksTheProgramsMouseHeadlessAndTheCursorFollows) {
  hosttest::Workplace w;
  auto r = hosttest::run({kMouse, "--headless", "--seconds", "1.5", "--png", "last.png", "--mouse",
                          "0.3:to 100 50,0.4:Left,0.6:move 40 20,0.7:Right+,0.9:Right-,1.0:to 250 190,1.1:move 7 0"},
                         w.io.path(), 60s, w.headless_env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("mouse: 3 buttons, at 160,100\n", 0), 0u) << r.out;
  EXPECT_EQ(events_of(r.out), "pressed left at 100,50; released left at 100,50; pressed right at 140,60; released right at 140,60; ")
      << r.out;
  EXPECT_NE(r.out.find("ended at 257,190 after 4 motions\n"), std::string::npos) << r.out;
  hosttest::Image png;
  std::string error;
  ASSERT_TRUE(hosttest::read_png(w.work / "last.png", png, error)) << error;
  ASSERT_EQ(png.width, 320u);
  EXPECT_EQ(png.at(257, 190), 0xFFFFFFu) << "the cursor's point";
  EXPECT_EQ(png.at(256, 190), 0x0000AAu) << "the background left of it";
  EXPECT_EQ(png.at(257, 189), 0x0000AAu) << "and above it";
  EXPECT_EQ(png.at(100, 50), 0x0000AAu) << "nothing left where it was";
}

TEST(RunnerMouse, AMouseEventAfterTheRunHasEndedIsRefused) {
  hosttest::Workplace w;
  auto r = hosttest::run({kMouse, "--headless", "--seconds", "1", "--mouse", "0.5:Left+,1.2:move 1 1"}, w.io.path(), 30s,
                         w.headless_env());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--mouse has the mouse at 1.2 s, when --seconds 1 has ended the run"), std::string::npos) << r.err;
}

// The window's mouse: a click in the picture takes it (that click is the host's), its motion then
// moves the program's mouse in the mode's pixels, its buttons press; Ctrl+F12 lets it go, and the
// next click takes it again rather than reaching the program.
TEST(RunnerMouse, TheWindowsMouseIsTakenByAClickMovesInTheModesPixelsAndIsLetGo) {
  ASSERT_FALSE(hosttest::find_on_path("xdotool").empty()) << "xdotool is missing (scripts/setup-deps.sh installs it)";
  hosttest::Xvfb xvfb;
  std::string error;
  ASSERT_TRUE(xvfb.start(15s, error)) << error;
  hosttest::XClient client(xvfb.display());
  hosttest::Workplace w;
  hosttest::ChildOptions o;
  o.cwd = w.work.path();
  o.env["DISPLAY"] = xvfb.display();
  o.env["WAYLAND_DISPLAY"] = std::nullopt;
  o.env["SDL_VIDEODRIVER"] = std::nullopt;
  o.env["SDL_AUDIODRIVER"] = "dummy";
  hosttest::Child c({kMouse, "--scale", "2"}, w.io.path(), o);
  ASSERT_TRUE(c.started());
  const unsigned long window = client.wait_for_window("mouse", 15s);
  ASSERT_NE(window, 0u) << c.err();
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(client.window_size(window, width, height));
  ASSERT_EQ(width, 640u) << "the picture fills the window at --scale 2";
  const double down = height / 200.0;  // window pixels a mode's row: 4:3 at twice 320
  std::this_thread::sleep_for(300ms);
  auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    auto r = hosttest::run(args, w.io.path(), 15s, o);
    EXPECT_EQ(r.status, 0) << r.err;
    std::this_thread::sleep_for(250ms);
  };
  const std::string id = std::to_string(window);
  xdotool({"mousemove", "--window", id, "320", "240", "click", "1"});  // taken: no press for the program
  xdotool({"mousemove_relative", "--", "60", std::to_string(static_cast<int>(30 * down))});
  xdotool({"click", "1"});
  xdotool({"mousemove_relative", "--", "-100", "0"});
  xdotool({"click", "3"});
  xdotool({"key", "--window", id, "ctrl+F12"});
  xdotool({"mousemove", "--window", id, "100", "100", "click", "1"});  // taken again
  xdotool({"key", "--window", id, "Escape"});
  ASSERT_TRUE(c.wait(20s)) << "the program did not end";
  ASSERT_EQ(c.status(), 0) << c.err();
  EXPECT_EQ(events_of(c.out()), "pressed left at 190,130; released left at 190,130; pressed right at 140,130; released right at 140,130; ")
      << c.out();
}

}  // namespace
