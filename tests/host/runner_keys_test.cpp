// Keys for a program on the virtual PC: a --keys script headless, typed in the window, and the
// runner's own key; --timeout for a program that never ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/host/child_process.h"
#include "tests/host/image_files.h"
#include "tests/host/x_display.h"

namespace {

using namespace std::chrono_literals;
using hosttest::headless_in;

const std::string kKeys = KEYS_RUNNER;
const std::string kIgnoresKeys = IGNORES_KEYS_RUNNER;
const std::string kDemo = MXDEMO;

// The key report's lines, split as the DOSBox check splits them: the table's changes in order,
// the keystrokes in order with repeats of one merged, the presses, and how often `repeated` came;
// without the lines of key `left_out` (two hex digits), when one is given.
struct Report {
  std::string table, keys, presses;
  int repeats = 0;
};
Report read_report(const std::string& out, const std::string& repeated, const std::string& left_out = "") {
  Report r;
  std::istringstream in(out);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!left_out.empty() && (line == "down " + left_out || line == "up " + left_out || line.rfind("presses " + left_out + " ", 0) == 0))
      continue;
    if (line.rfind("down ", 0) == 0 || line.rfind("up ", 0) == 0) r.table += line + " ";
    if (line.rfind("presses ", 0) == 0) r.presses += line + " ";
    if (line.rfind("key ", 0) != 0) continue;
    if (line == repeated) ++r.repeats;
    if (line != last) r.keys += line + " ";
    last = line;
  }
  return r;
}

// Shift held while A goes down and up, Ctrl-C, the grey Right held 1.2 s, Escape: as the DOSBox
// check types them.
constexpr const char* kTable = "down 2A down 1E up 1E up 2A down 1D down 2E up 2E up 1D down CD up CD down 01 up 01 ";
constexpr const char* kKeystrokes = "key 1E41 key 2E03 key 4D00 key 011B ";
constexpr const char* kPresses = "presses 01 1 presses 1D 1 presses 1E 1 presses 2A 1 presses 2E 1 presses CD 1 ";

TEST(RunnerKeys, AScriptOfKeysDrivesAProgramHeadlessAndAHeldKeyRepeats) {
  hosttest::TempDir work, io;
  const std::string script =
      "1:Shift+,1.3:A+,1.6:A-,1.9:Shift-,2.2:Ctrl+,2.5:C+,2.8:C-,3.1:Ctrl-,3.4:Right+,4.6:Right-,4.9:Escape+,5.2:Escape-";
  auto r = hosttest::run({kKeys, "--headless", "--seconds", "20", "--keys", script}, io.path(), 60s, headless_in(work.path()));
  ASSERT_EQ(r.status, 0) << r.err;
  Report report = read_report(r.out, "key 4D00");
  EXPECT_EQ(report.table, kTable) << r.out;
  EXPECT_EQ(report.keys, kKeystrokes) << r.out;
  EXPECT_EQ(report.presses, kPresses) << r.out;
  // The make, then repeats from 0.5 s on every 1/10.9 s while it is held: 0.5 s to 1.142 s.
  EXPECT_EQ(report.repeats, 9) << r.out;
  EXPECT_TRUE(hosttest::list_dir(work.path()).empty()) << "a run that asks for no output writes none";
}

TEST(RunnerKeys, TheRunnersKeyIsEscapeThroughTheKeyboard) {
  hosttest::TempDir work, io;
  auto r = hosttest::run({kKeys, "--headless", "--seconds", "1"}, io.path(), 60s, headless_in(work.path()));
  ASSERT_EQ(r.status, 0) << r.err;
  Report report = read_report(r.out, "");
  EXPECT_EQ(report.table, "down 01 up 01 ") << "the program's own handler saw the runner's key";
  EXPECT_EQ(report.keys, "key 011B ");
}

TEST(RunnerKeys, TimeoutEndsAProgramThatIgnoresTheKeyWithItsOwnStatusAndTheOutputsWritten) {
  hosttest::TempDir work, io;
  auto start = std::chrono::steady_clock::now();
  auto r = hosttest::run({kIgnoresKeys, "--headless", "--seconds", "0.5", "--timeout", "2", "--png", "last.png"}, io.path(),
                         60s, headless_in(work.path()));
  EXPECT_EQ(r.status, 124) << r.err;
  EXPECT_NE(r.err.find("did not end within 2 virtual seconds of the key press"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("wrote last.png"), std::string::npos) << r.err;
  EXPECT_TRUE(hosttest::file_exists(work / "last.png"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

TEST(RunnerKeys, TimeoutLeavesAProgramThatEndsInTime) {
  hosttest::TempDir work, io;
  auto r = hosttest::run({kKeys, "--headless", "--seconds", "1", "--timeout", "0.2"}, io.path(), 60s, headless_in(work.path()));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("--timeout"), std::string::npos) << r.err;
}

// Without --seconds or --frames a key script runs to its end and the program to its own: the
// keys after the five seconds a headless run lasts without a script are typed too. A program
// still running a while after the last key gets the runner's key, and --timeout after that.
TEST(RunnerKeys, AScriptWithoutALimitLastsUntilItsLastKeyAndTheProgramsEnd) {
  hosttest::TempDir work, io;
  auto r = hosttest::run({kKeys, "--headless", "--keys", "6.0:Right+,7.0:Right-,8.0:Escape", "--gif", "run.gif"}, io.path(),
                         60s, headless_in(work.path()));
  ASSERT_EQ(r.status, 0) << r.err;
  Report report = read_report(r.out, "key 4D00");
  EXPECT_EQ(report.table, "down CD up CD down 01 up 01 ") << r.out;
  EXPECT_EQ(report.keys, "key 4D00 key 011B ") << r.out;
  hosttest::GifAnimation gif;
  std::string error;
  ASSERT_TRUE(hosttest::read_gif(work / "run.gif", gif, error)) << error;
  EXPECT_GE(gif.total_delay(), 800) << "the recording ends with the program, after the Escape at 8 s";
  EXPECT_LE(gif.total_delay(), 830);
  EXPECT_EQ(r.err.find("had not ended"), std::string::npos) << r.err;

  // Ignored: the runner's key 0.5 s after the last scripted one (its release at 1.1 s), and the
  // end 0.5 s after that.
  auto ignored = hosttest::run({kIgnoresKeys, "--headless", "--keys", "1:A", "--timeout", "0.5"}, io.path(), 60s,
                               headless_in(work.path()));
  EXPECT_EQ(ignored.status, 124) << ignored.err;
  EXPECT_NE(ignored.err.find("had not ended 0.5 virtual seconds after the last scripted key (at 1.1 s)"), std::string::npos)
      << ignored.err;
}

// The PNG is the program's last picture, not the screen it clears on its way out, wherever in
// the demo's frame the Escape that ends it falls: the frames after the key show the ball or
// one colour depending on whether a frame finished while display memory was cleared.
TEST(RunnerKeys, ThePngIsTheProgramsLastPictureWhereverTheKeyThatEndsItFalls) {
  hosttest::TempDir work, io;
  int one_colour_endings = 0;
  for (int hundredths = 200; hundredths <= 320; hundredths += 5) {
    char at[16];
    std::snprintf(at, sizeof at, "%d.%02d", hundredths / 100, hundredths % 100);
    SCOPED_TRACE(at);
    const std::string png = work / (std::string("end-") + at + ".png"), frames = work / (std::string("frames-") + at);
    auto r = hosttest::run({kDemo, "--headless", "--keys", std::string(at) + ":Escape", "--png", png, "--frames-dir", frames},
                           io.path(), 60s, headless_in(work.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    hosttest::Image shot;
    std::string error;
    ASSERT_TRUE(hosttest::read_png(png, shot, error)) << error;
    // The ball's reds and the captions' in the top rows, on black.
    uint32_t captions = 0, reds = 0;
    for (uint32_t y = 0; y < shot.height; ++y)
      for (uint32_t x = 0; x < shot.width; ++x) {
        uint32_t c = shot.at(x, y);
        bool red = c != 0 && (c & 0x00FFFF) == 0;
        reds += red;
        captions += red && y < 17;
      }
    EXPECT_GT(captions, 500u) << "no captions: " << r.err;
    EXPECT_GT(reds, captions + 200) << "no ball: " << r.err;
    // Of the frames the run displayed, the last of more than one colour.
    std::vector<std::string> numbered = hosttest::list_dir(frames);
    hosttest::Image frame;
    bool ended_on_one_colour = false;
    for (auto it = numbered.rbegin(); it != numbered.rend(); ++it) {
      ASSERT_TRUE(hosttest::read_png(frames + "/" + *it, frame, error)) << error;
      if (!std::all_of(frame.rgb.begin(), frame.rgb.end(), [&](uint32_t c) { return c == frame.rgb[0]; })) {
        EXPECT_EQ(shot.rgb, frame.rgb) << "not " << *it;
        break;
      }
      ended_on_one_colour = true;
    }
    one_colour_endings += ended_on_one_colour;
  }
  EXPECT_GT(one_colour_endings, 0) << "no key fell where the run ends on the cleared screen: the case is not tested";
}

// Typed in a window on an X server of the test's own: SDL's key down and up become the
// keyboard's, its own repeats are not passed on (the table counts one press), and the virtual
// keyboard repeats a held key (after 0.5 s, at 10.9 a second of virtual time: about 60 over 6 s
// at full speed).
TEST(RunnerKeys, KeysTypedInTheWindowGoDownAndUpAsOnAPcKeyboard) {
  ASSERT_FALSE(hosttest::find_on_path("xdotool").empty()) << "xdotool is missing (scripts/setup-deps.sh installs it)";
  hosttest::Xvfb xvfb;
  std::string error;
  ASSERT_TRUE(xvfb.start(15s, error)) << error;
  auto client = std::make_unique<hosttest::XClient>(xvfb.display());
  hosttest::TempDir work, io;
  hosttest::ChildOptions o;
  o.cwd = work.path();
  o.env["DISPLAY"] = xvfb.display();
  o.env["WAYLAND_DISPLAY"] = std::nullopt;
  o.env["SDL_VIDEODRIVER"] = std::nullopt;
  hosttest::Child c({kKeys, "--scale", "1"}, io.path(), o);
  ASSERT_TRUE(c.started());
  unsigned long window = client->wait_for_window("keys-runner", 15s);
  ASSERT_NE(window, 0u) << c.err();
  auto x = [&](const char* what, const char* key, std::chrono::milliseconds then) {
    hosttest::run({"xdotool", what, "--window", std::to_string(window), key}, io.path(), 15s, o);
    std::this_thread::sleep_for(then);
  };
  auto focus = hosttest::run({"xdotool", "windowfocus", "--sync", std::to_string(window)}, io.path(), 15s, o);
  ASSERT_EQ(focus.status, 0) << focus.err;
  // The window shows before the program has its key handler in (the machine starts after it,
  // later still on a busy host), and a key that goes down before that is the BIOS's alone, for
  // ever up in the program's table. Alt, typed nowhere else here, is tapped until the
  // program reports it let go; its lines are left out of the report below.
  bool looking = false;
  for (auto deadline = std::chrono::steady_clock::now() + 20s; !looking && std::chrono::steady_clock::now() < deadline;) {
    x("keydown", "alt", 100ms);
    x("keyup", "alt", 0ms);
    for (int i = 0; i < 50 && !looking; ++i) {
      looking = ("\n" + c.out()).find("\nup 38\n") != std::string::npos;
      if (!looking) std::this_thread::sleep_for(10ms);
    }
  }
  ASSERT_TRUE(looking) << "the program never reported Alt let go: " << c.out() << c.err();
  x("keydown", "shift", 300ms);
  x("keydown", "a", 300ms);
  x("keyup", "a", 300ms);
  x("keyup", "shift", 300ms);
  x("keydown", "ctrl", 300ms);
  x("keydown", "c", 300ms);
  x("keyup", "c", 300ms);
  x("keyup", "ctrl", 300ms);
  // Held for 6 s: the window keeps virtual time to the wall clock only as far as the host keeps
  // up (a loaded machine, a sanitizer build), so the repeats are counted loosely; two need 0.7
  // virtual seconds, which a host at an eighth of full speed still gives.
  x("keydown", "Right", 6000ms);
  x("keyup", "Right", 300ms);
  x("keydown", "Escape", 300ms);
  x("keyup", "Escape", 300ms);
  ASSERT_TRUE(c.wait(15s)) << "Escape did not end the program";
  EXPECT_EQ(c.status(), 0) << c.err();
  Report report = read_report(c.out(), "key 4D00", "38");
  EXPECT_EQ(report.table, kTable) << c.out();
  EXPECT_EQ(report.keys, kKeystrokes) << c.out();
  EXPECT_EQ(report.presses, kPresses) << c.out();
  EXPECT_GE(report.repeats, 2) << c.out();
  // At most the make and a repeat every 1/10.9 s from 0.5 s on, over the 6 s and up to 0.3 s
  // more before the key up reaches the program: 64 (62 at full speed here).
  EXPECT_LE(report.repeats, 64) << c.out();
}

}  // namespace
