// The runner's own keys in the window, typed with xdotool: fullscreen and back, a screenshot, a
// recording with its mark, pause and one frame on; none of them reaches the program, every other
// key does. Pausing stops virtual time: the program's frames are those of a run never paused.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/runner_checks.h"
#include "tests/host/window_fixture.h"

namespace {

using namespace std::chrono_literals;
using hosttest::Image;

// The key table's changes in the key report, in order: "down 1E up 1E ...".
std::string table_of(const std::string& report) {
  std::istringstream in(report);
  std::string line, table;
  while (std::getline(in, line))
    if (line.rfind("down ", 0) == 0 || line.rfind("up ", 0) == 0) table += line + " ";
  return table;
}

// Pixels of exactly this colour in the picture's top-right eighth (where the marks go).
uint32_t count_in_corner(const Image& im, uint32_t rgb) {
  uint32_t n = 0;
  for (uint32_t y = 0; y < im.height / 8; ++y)
    for (uint32_t x = im.width * 5 / 8; x < im.width; ++x) n += im.at(x, y) == rgb;
  return n;
}
constexpr uint32_t kRecordingRed = 0xE02020, kPausedWhite = 0xF0F0F0;

class WindowControls : public hosttest::WindowTest {};

TEST_F(WindowControls, TheRunnersKeysDoWhatTheySayAndNeverReachTheProgram) {
  hosttest::Child c({KEYS_RUNNER, "--scale", "1"}, io.path(), env());
  ASSERT_TRUE(c.started());
  unsigned long window = client->wait_for_window("keys-runner", 15s);
  ASSERT_NE(window, 0u) << c.err();
  ASSERT_TRUE(size_becomes(window, 320, 240));
  // A until the program's key table has it: from then on every key it is given shows.
  auto until = std::chrono::steady_clock::now() + 15s;
  while (c.out().find("down 1E") == std::string::npos && std::chrono::steady_clock::now() < until) type(window, {"a"});
  ASSERT_NE(c.out().find("down 1E"), std::string::npos) << "the program never saw a key";
  const size_t typed_before = c.out().size();
  Image shot;
  type(window, {"F12", "shift+F12"});
  EXPECT_TRUE(grab_until(window, shot, [](const Image& im) { return count_in_corner(im, kRecordingRed) > 20; }))
      << "no red dot while recording";
  // The recording lasts the virtual time between the two Shift+F12s, which a busy host gives
  // slowly: the grey Right is held until the program has its third keystroke (the keyboard's
  // first repeat comes half a virtual second after the make).
  auto hold = [&](const char* what) {
    auto r = hosttest::run({"xdotool", "windowfocus", "--sync", std::to_string(window), what, "Right"}, io.path(), 15s, env());
    ASSERT_EQ(r.status, 0) << r.err;
  };
  hold("keydown");
  auto repeats = [&] {
    const std::string out = c.out().substr(typed_before);
    size_t n = 0;
    for (size_t at = out.find("key 4D00"); at != std::string::npos; at = out.find("key 4D00", at + 1)) ++n;
    return n;
  };
  for (auto deadline = std::chrono::steady_clock::now() + 30s; repeats() < 3 && std::chrono::steady_clock::now() < deadline;)
    std::this_thread::sleep_for(20ms);
  hold("keyup");
  ASSERT_GE(repeats(), 3u) << "the held Right did not repeat: " << c.out();
  type(window, {"shift+F12"});
  EXPECT_TRUE(grab_until(window, shot, [](const Image& im) { return count_in_corner(im, kRecordingRed) == 0; }))
      << "the red dot stayed";
  type(window, {"F11"});
  EXPECT_TRUE(size_becomes(window, 1024, 768)) << "not fullscreen";
  type(window, {"alt+Return"});
  EXPECT_TRUE(size_becomes(window, 320, 240)) << "not back from fullscreen";
  type(window, {"F11", "F11", "Pause"});
  EXPECT_TRUE(grab_until(window, shot, [](const Image& im) { return count_in_corner(im, kPausedWhite) > 10; }))
      << "no pause mark";
  type(window, {"Pause", "b", "Escape"});
  ASSERT_TRUE(c.wait(15s)) << "Escape did not end the program";
  EXPECT_EQ(c.status(), 0) << c.err();

  // What the program saw after the A: the Shift of Shift+F12 twice, the Right held between them,
  // the Alt of Alt+Enter, b, Escape.
  std::string table = table_of(c.out().substr(typed_before));
  if (table.rfind("up 1E ", 0) == 0) table.erase(0, 6);  // the last A's, if it came after
  EXPECT_EQ(table, "down 2A up 2A down CD up CD down 2A up 2A down 38 up 38 down 30 up 30 down 01 up 01 ") << c.out();
  const std::string& err = c.err();
  EXPECT_NE(err.find("keys-runner: screenshot keys-runner-001.png: 720 x 400, the mode's own pixels"), std::string::npos)
      << err;
  EXPECT_NE(err.find("keys-runner: recording keys-runner-001.gif"), std::string::npos) << err;
  EXPECT_NE(err.find("keys-runner: wrote keys-runner-001.gif: "), std::string::npos) << err;
  Image png;
  hosttest::GifAnimation gif;
  std::string error;
  EXPECT_TRUE(hosttest::read_png(work / "keys-runner-001.png", png, error)) << error;
  EXPECT_EQ(png.width, 720u);
  ASSERT_TRUE(hosttest::read_gif(work / "keys-runner-001.gif", gif, error)) << error;
  EXPECT_GT(gif.total_delay(), 10) << "the recording lasts from one Shift+F12 to the other";
  for (const Image& picture : gif.pictures) EXPECT_EQ(count_in_corner(picture, kRecordingRed), 0u) << "the mark recorded";
}

// Paused, the program does not run: the window holds its frame for as long as the pause lasts,
// and the frames the run shows are those of a run that was never paused, one by one.
TEST_F(WindowControls, PauseStopsVirtualTimeAndTheProgramSeesNoneOfThePause) {
  auto start = std::chrono::steady_clock::now();
  hosttest::Child c({SQUARE_RUNNER, "--scale", "1", "--seconds", "1.5", "--frames-dir", "paused"}, io.path(), env());
  ASSERT_TRUE(c.started());
  unsigned long window = client->wait_for_window("square-runner", 15s);
  ASSERT_NE(window, 0u) << c.err();
  const uint32_t red = hosttest::square_rgb();
  Image held, later;
  hosttest::Box at, then;
  ASSERT_TRUE(grab_until(window, held, [&](const Image& im) { return hosttest::find_colour(im, red, at); }));
  type(window, {"Pause"});
  ASSERT_TRUE(grab_until(window, held, [](const Image& im) { return count_in_corner(im, kPausedWhite) > 10; }));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(client->grab(window, held));
  ASSERT_TRUE(hosttest::find_colour(held, red, at));
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(client->grab(window, later));
  EXPECT_EQ(later.rgb, held.rgb) << "the picture moved while paused";

  // One frame on: the square one step further (3 pixels across a frame), paused again.
  type(window, {"shift+Pause"});
  ASSERT_TRUE(grab_until(window, later, [&](const Image& im) {
    return hosttest::find_colour(im, red, then) && (then.x0 != at.x0 || then.y0 != at.y0);
  })) << "no frame on";
  EXPECT_EQ(std::max(then.x0, at.x0) - std::min(then.x0, at.x0), 3u) << "not one frame";
  std::this_thread::sleep_for(300ms);
  Image still;
  ASSERT_TRUE(client->grab(window, still));
  EXPECT_EQ(still.rgb, later.rgb) << "not paused after the step";
  type(window, {"Pause"});
  ASSERT_TRUE(c.wait(20s));
  EXPECT_EQ(c.status(), 0) << c.err();
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3s) << "1.5 virtual seconds and a pause of more than 1.5 s";

  // The same 1.5 virtual seconds headless: frame for frame the same pictures.
  auto r = hosttest::run({SQUARE_RUNNER, "--headless", "--seconds", "1.5", "--frames-dir", "straight"}, io.path(), 60s,
                         hosttest::headless_in(work.path()));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> paused = hosttest::list_dir(work / "paused"), straight = hosttest::list_dir(work / "straight");
  ASSERT_EQ(paused, straight) << "another number of frames";
  for (const std::string& name : paused) {
    Image a, b;
    std::string error;
    ASSERT_TRUE(hosttest::read_png(work / "paused" + "/" + name, a, error)) << error;
    ASSERT_TRUE(hosttest::read_png(work / "straight" + "/" + name, b, error)) << error;
    ASSERT_EQ(a.rgb, b.rgb) << name;
  }
}

// --record-scale K: the screenshot is the window's picture at --scale K, pixel for pixel.
TEST_F(WindowControls, AScreenshotAtTheRecordScaleIsThePictureTheWindowShows) {
  hosttest::Child c({SQUARE_RUNNER, "--scale", "2", "--record-scale", "2"}, io.path(), env());
  ASSERT_TRUE(c.started());
  unsigned long window = client->wait_for_window("square-runner", 15s);
  ASSERT_NE(window, 0u) << c.err();
  const uint32_t red = hosttest::square_rgb();
  Image shot;
  hosttest::Box box;
  ASSERT_TRUE(grab_until(window, shot, [&](const Image& im) { return hosttest::find_colour(im, red, box); }));
  type(window, {"Pause"});
  ASSERT_TRUE(grab_until(window, shot, [](const Image& im) { return count_in_corner(im, kPausedWhite) > 10; }));
  type(window, {"F12"});
  ASSERT_TRUE(grab_until(window, shot, [&](const Image&) { return hosttest::file_exists(work / "square-runner-001.png"); }));
  std::this_thread::sleep_for(200ms);
  Image png;
  std::string error;
  ASSERT_TRUE(hosttest::read_png(work / "square-runner-001.png", png, error)) << error;
  ASSERT_EQ(png.width, 640u);
  ASSERT_EQ(png.height, 480u);
  ASSERT_EQ(shot.width, 640u);
  uint32_t differ = 0;
  for (uint32_t y = 0; y < 480; ++y)
    for (uint32_t x = 0; x < 640; ++x) differ += png.at(x, y) != shot.at(x, y) && !(y < 60 && x > 500);  // the marks aside
  EXPECT_EQ(differ, 0u) << "pixels outside the marks' corner differ";
  c.signal(SIGTERM);
  ASSERT_TRUE(c.wait(15s));
  EXPECT_NE(c.err().find("640 x 480, the window's 4:3 picture at --record-scale 2"), std::string::npos) << c.err();
}

}  // namespace
