// The runner without a window, end to end, as a user or a script runs it: numbered frames, the
// GIF and the PNG of a run of N frames, the report alone on standard output, the defaults
// without a display, refused command lines, and the ways of ending a run early.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/host/recorder.h"
#include "platform/host/runner_options.h"
#include "tests/host/child_process.h"
#include "tests/host/image_files.h"
#include "tests/host/runner_checks.h"

namespace {

using namespace std::chrono_literals;
using hosttest::ChildOptions;
using hosttest::Image;

const std::string kRunner = SQUARE_RUNNER;
const std::string kIgnoresKeys = IGNORES_KEYS_RUNNER;
const std::string kSlowExit = SLOW_EXIT_RUNNER;

using hosttest::Workplace;

// A file that cannot be read marks the test as failed but does not stop it: ASSERT needs a
// function that returns void, so callers still get an image to compare.
Image load_png(const std::string& path) {
  Image im;
  std::string error;
  EXPECT_TRUE(hosttest::read_png(path, im, error)) << error;
  return im;
}

// Polls every 5 ms, looking for the file before the clock, so a file that is already there counts
// even with a limit of zero.
bool wait_for_file(const std::string& path, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!hosttest::file_exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Checks one run through all its outputs at once: the numbered frames are tested first, against
// the square's expected motion, and then serve as the reference for the PNG and the GIF.
TEST(HeadlessRunner, ARunOfNFramesWritesNFramesAGifOfNPeriodsAndThePngOfTheLast) {
  constexpr int kFrames = 60;
  Workplace w;
  auto r = hosttest::run({kRunner, "--headless", "--frames", std::to_string(kFrames), "--gif", "run.gif", "--png",
                          "last.png", "--frames-dir", "frames"},
                         w.io.path(), 60s, w.headless_env());
  ASSERT_EQ(r.status, 0) << r.err;
  hosttest::expect_report(r.out);

  // One file per retrace, numbered from 0, nothing half-written among them.
  std::vector<std::string> expected;
  // The names come from the recorder's own function. list_dir returns sorted names, so this
  // comparison also requires that the names sort in frame order.
  for (int i = 0; i < kFrames; ++i) expected.push_back(host::numbered_frame_name(static_cast<uint64_t>(i)));
  ASSERT_EQ(hosttest::list_dir(w.work / "frames"), expected);

  // From the program's first flip on, every frame shows the square one move further than the
  // frame before: no retrace shown twice or skipped.
  const uint32_t red = hosttest::square_rgb();
  std::vector<Image> frames;
  for (const auto& name : expected) frames.push_back(load_png(w.work / "frames/" + name));
  EXPECT_EQ(frames[0].width, 720u);  // the text screen DOS handed over
  int shown = 0;
  hosttest::Box previous{};
  // Frames before the first flip hold no square and are skipped. Once it has been seen, shown is
  // above 0 and a frame without it fails.
  for (size_t i = 0; i < frames.size(); ++i) {
    hosttest::Box b;
    if (!hosttest::find_colour(frames[i], red, b)) {
      EXPECT_EQ(shown, 0) << "the square vanished at frame " << i;
      continue;
    }
    EXPECT_EQ(frames[i].width, 320u);
    EXPECT_EQ(frames[i].height, 200u);
    // The box's upper edges are exclusive, so x1 - x0 is the width itself. A pixel count equal to
    // the full area then shows that the square is solid, with no part missing or torn.
    EXPECT_EQ(b.x1 - b.x0, static_cast<uint32_t>(kSquareSize));
    EXPECT_EQ(b.y1 - b.y0, static_cast<uint32_t>(kSquareSize));
    EXPECT_EQ(b.count, static_cast<uint32_t>(kSquareSize * kSquareSize)) << "frame " << i;
    if (shown++ > 0) {
      // The sign of the step is left open because the square may be moving either way; only its
      // size, 3 pixels across and 2 down, is fixed. A repeated frame would give 0 and a skipped
      // one usually 6 and 4.
      EXPECT_EQ(std::abs(static_cast<int>(b.x0) - static_cast<int>(previous.x0)), 3) << "frame " << i;
      EXPECT_EQ(std::abs(static_cast<int>(b.y0) - static_cast<int>(previous.y0)), 2) << "frame " << i;
    }
    previous = b;
  }
  // Leaves room for the start of the program: of 60 frames, at least 51 must show the square.
  EXPECT_GT(shown, kFrames - 10);

  Image last = load_png(w.work / "last.png");
  EXPECT_EQ(last.rgb, frames.back().rgb);

  hosttest::GifAnimation gif;
  std::string error;
  ASSERT_TRUE(hosttest::read_gif(w.work / "run.gif", gif, error)) << error;
  EXPECT_EQ(gif.width, 320u);
  EXPECT_EQ(gif.height, 200u);
  // N retrace periods, to the centisecond (the first frame ends a little before a whole period
  // from power-on, where its last displayed line is scanned).
  EXPECT_NEAR(gif.total_delay(), kFrames * hosttest::mode0_period() * 100, 1.0);
  for (int d : gif.delays) EXPECT_GE(d, 2);
  size_t next = 0;
  for (size_t p = 0; p < gif.pictures.size(); ++p) {
    // The search resumes after the last match, so pictures may skip frames but not go back or
    // repeat one. If picture 0 matches frame 0 and picture 1 matches frame 2, picture 2 is looked
    // for from frame 3 on.
    size_t k = next;
    while (k < frames.size() && frames[k].rgb != gif.pictures[p].rgb) ++k;
    ASSERT_LT(k, frames.size()) << "GIF picture " << p << " is not a displayed frame";
    next = k + 1;
  }
  EXPECT_EQ(gif.pictures.back().rgb, last.rgb);

  // The exact listing also proves that no temporary file stayed behind in the working folder.
  std::vector<std::string> outputs = {"frames", "last.png", "run.gif"};
  EXPECT_EQ(hosttest::list_dir(w.work.path()), outputs);
}

TEST(HeadlessRunner, SecondsPressTheKeyAfterThatMuchVirtualTime) {
  Workplace w;
  auto r = hosttest::run({kRunner, "--headless", "--seconds", "1.5", "--gif", "run.gif"}, w.io.path(), 60s,
                         w.headless_env());
  ASSERT_EQ(r.status, 0) << r.err;
  hosttest::expect_report(r.out);
  hosttest::GifAnimation gif;
  std::string error;
  ASSERT_TRUE(hosttest::read_gif(w.work / "run.gif", gif, error)) << error;
  // The key comes at the end of the first frame finished at or after 1.5 s.
  EXPECT_GE(gif.total_delay(), 150);
  // 1.5 s is 150 centiseconds. The run may go on to the end of the frame under way at that moment,
  // hence one period more, rounded up to whole centiseconds.
  EXPECT_LE(gif.total_delay(), 150 + std::ceil(hosttest::mode0_period() * 100));
}

TEST(HeadlessRunner, WithoutADisplayItRecordsFiveVirtualSecondsAndSaysSo) {
  struct Case {
    const char* what;
    std::optional<std::string> display;
    std::optional<std::string> sdl_driver;
    const char* says;
  };
  // A nullopt takes the variable out of the child's environment altogether, which is different
  // from setting it to an empty string. The last member is a piece of the message expected on
  // standard error.
  const Case cases[] = {
      {"no display named", std::nullopt, std::nullopt, "no display"},
      {"a display nobody serves", ":4093", std::nullopt, "cannot open a window"},
      // CI machines set these so that SDL programs run without a display: they show nothing.
      {"SDL's dummy video driver", ":4093", "dummy", "video driver 'dummy' shows no window"},
      {"SDL's offscreen video driver", ":4093", "offscreen", "video driver 'offscreen' shows no window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workplace w;
    ChildOptions o = w.headless_env();
    o.env["DISPLAY"] = c.display;
    o.env["SDL_VIDEODRIVER"] = c.sdl_driver;
    // No options at all: the choice to record, the length and the file names must all come from
    // the runner's defaults.
    auto r = hosttest::run({kRunner}, w.io.path(), 30s, o);
    ASSERT_EQ(r.status, 0) << r.err;
    hosttest::expect_report(r.out);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("recording 5 virtual seconds to square-runner.gif and square-runner.png"), std::string::npos)
        << r.err;
    std::vector<std::string> outputs = {"square-runner.gif", "square-runner.png"};
    ASSERT_EQ(hosttest::list_dir(w.work.path()), outputs);
    hosttest::GifAnimation gif;
    std::string error;
    ASSERT_TRUE(hosttest::read_gif(w.work / "square-runner.gif", gif, error)) << error;
    // Five seconds are 500 centiseconds; the two above that allow for the frame in which the time
    // runs out.
    EXPECT_GE(gif.total_delay(), 500);
    EXPECT_LE(gif.total_delay(), 502);
    EXPECT_EQ(gif.pictures.back().rgb, load_png(w.work / "square-runner.png").rgb);
  }
}

// A mistake on the command line is one line on standard error saying what and where to look; an
// output or a folder that cannot be used is one line with the reason. Either way exit status 2,
// and nothing run or made.
TEST(HeadlessRunner, RefusedCommandLinesExitWithTwoAndOneLineOnStandardErrorAndNoFiles) {
  struct Case {
    std::vector<std::string> args;
    bool mistake;  // of the command line: the line points to --help
  };
  const Case cases[] = {
      {{"--bogus"}, true},
      {{"extra-argument"}, true},
      {{"--frames", "0"}, true},
      {{"--frames", "ten"}, true},
      {{"--seconds", "-2"}, true},
      {{"--scale", "99"}, true},
      {{"--frames", "5", "--seconds", "1"}, true},
      {{"--gif"}, true},
      {{"--version=2"}, true},
      {{"--keys", "1:Right-"}, true},
      {{"--seconds", "2", "--keys", "1:Up,2.5:Escape"}, true},  // a key after the run has ended
      {{"--gif", "missing/run.gif"}, false},
      {{"--png", "a-folder"}, false},
      {{"--frames-dir", "a-file/frames"}, false},
      {{"--gif", "same", "--png", "same"}, false},
      {{"--gif", "fine.gif", "--png", "missing/last.png"}, false},
      {{"--frames-dir", "new-folder", "--png", "missing/last.png"}, false},
      {{"--headless", "--gif", "fine.gif", "--frames-dir", "a-file"}, false},
      {{"--drive-c", "missing"}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    Workplace w;
    ASSERT_EQ(mkdir((w.work / "a-folder").c_str(), 0755), 0);
    FILE* f = std::fopen((w.work / "a-file").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::vector<std::string> argv = {kRunner};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = hosttest::run(argv, w.io.path(), 20s, w.headless_env());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
    EXPECT_EQ(r.err.rfind("square-runner: ", 0), 0u) << r.err;
    const std::string hint = " (try square-runner --help)\n";
    bool hinted = r.err.size() > hint.size() && r.err.compare(r.err.size() - hint.size(), hint.size(), hint) == 0;
    EXPECT_EQ(hinted, c.mistake) << r.err;
    std::vector<std::string> untouched = {"a-file", "a-folder"};
    EXPECT_EQ(hosttest::list_dir(w.work.path()), untouched);
    EXPECT_TRUE(hosttest::list_dir(w.work / "a-folder").empty());
  }
}

// --record-scale K: the GIF, the PNG and the frames at the window's 4:3 picture, K times the
// mode's (320 x 240 for 320 x 200): whole columns, the lines stretched by area averaging.
TEST(HeadlessRunner, RecordScaleWritesTheOutputsAtTheWindowsPicture) {
  for (int k : {1, 2}) {
    SCOPED_TRACE("--record-scale " + std::to_string(k));
    Workplace w;
    auto r = hosttest::run({kRunner, "--headless", "--frames", "10", "--record-scale", std::to_string(k), "--gif", "run.gif",
                            "--png", "last.png", "--frames-dir", "frames"},
                           w.io.path(), 60s, w.headless_env());
    ASSERT_EQ(r.status, 0) << r.err;
    const uint32_t pw = 320u * k, ph = 240u * k;
    hosttest::Image png = load_png(w.work / "last.png"), first = load_png(w.work / "frames/frame_000009.png");
    EXPECT_EQ(png.width, pw);
    EXPECT_EQ(png.height, ph);
    EXPECT_EQ(first.width, pw);
    hosttest::GifAnimation gif;
    std::string error;
    ASSERT_TRUE(hosttest::read_gif(w.work / "run.gif", gif, error)) << error;
    EXPECT_EQ(gif.width, pw);
    EXPECT_EQ(gif.height, ph);
    EXPECT_EQ(gif.pictures.back().rgb, png.rgb);
    hosttest::Box box;
    ASSERT_TRUE(hosttest::find_colour(png, hosttest::square_rgb(), box));
    EXPECT_EQ(box.x1 - box.x0, 24u * k) << "whole columns";
    EXPECT_NEAR(static_cast<double>(box.y1 - box.y0), 24 * 1.2 * k, 2.0) << "24 lines stretched to 1.2 rows each";
    EXPECT_NE(r.err.find("last.png: frame 9, " + std::to_string(pw) + " x " + std::to_string(ph)), std::string::npos) << r.err;
  }
}

TEST(HeadlessRunner, HelpPrintsUsageAndRunsNothing) {
  Workplace w;
  auto r = hosttest::run({kRunner, "--help"}, w.io.path(), 20s, w.headless_env());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: square-runner", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("Keys of"), std::string::npos) << "a program that lists no keys";
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(hosttest::list_dir(w.work.path()).empty());
}

// A program's KEYS, as mx_add_program was given them, in its --help; quotes and backslashes as
// they were written.
TEST(HeadlessRunner, HelpListsTheKeysTheProgramTakes) {
  Workplace w;
  auto r = hosttest::run({KEYS_RUNNER, "--help"}, w.io.path(), 20s, w.headless_env());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string keys =
      "Keys of keys-runner:\n"
      "  any key  a line of the \"key report\"\n"
      "  Escape   the end\n"
      "  A\\B      a backslash\n";
  EXPECT_NE(r.out.find(keys), std::string::npos) << r.out;
}

// Every program and mximg print the project's version, the one its CMakeLists gives, and run
// nothing.
TEST(HeadlessRunner, VersionIsTheProjectsOnEveryProgram) {
  struct Case {
    std::string program, name;
  };
  for (const Case& c : {Case{kRunner, "square-runner"}, Case{MXDEMO, "mxdemo"}, Case{MXIMG, "mximg"}}) {
    SCOPED_TRACE(c.name);
    Workplace w;
    auto r = hosttest::run({c.program, "--version"}, w.io.path(), 20s, w.headless_env());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.name + " (mx) " MX_PROJECT_VERSION "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(hosttest::list_dir(w.work.path()).empty());
  }
}

TEST(HeadlessRunner, OutputsThroughALinkOrIntoADeviceLeaveTheLinkAndTheDeviceInPlace) {
  // A link keeps pointing at the file it names, which becomes the picture; a device is written
  // into, never replaced by a file of that name.
  Workplace w;
  hosttest::TempDir elsewhere;
  // The target does not exist yet, so the run has to create it through the link. It lies in
  // another folder, where the last check can see whether anything besides the picture was left.
  ASSERT_EQ(::symlink((elsewhere / "real.png").c_str(), (w.work / "link.png").c_str()), 0);
  auto r = hosttest::run({kRunner, "--headless", "--frames", "5", "--png", "link.png", "--gif", "/dev/null"},
                         w.io.path(), 60s, w.headless_env());
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report the picture, hiding a link
  // that had been replaced by a file.
  ASSERT_EQ(::lstat((w.work / "link.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
  hosttest::Image png;
  std::string error;
  EXPECT_TRUE(hosttest::read_png(elsewhere / "real.png", png, error)) << error;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/null is no longer a device";
  EXPECT_EQ(hosttest::list_dir(elsewhere.path()), std::vector<std::string>{"real.png"});
}

// The temporary file an output is written under while the run records it.
bool wait_for_temp_file(const std::string& folder, const std::string& output, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // There must be something between the output's name and the ending: run.gif.1.part is
    // accepted, but run.gif.part is exactly 7 + 5 characters long and is not.
    for (const auto& name : hosttest::list_dir(folder))
      if (name.rfind(output + ".", 0) == 0 && name.size() > output.size() + 5 &&
          name.compare(name.size() - 5, 5, ".part") == 0)
        return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
}

// The recording is whole, and the exit status says it was cut short (3), unlike a run that
// reached its end.
TEST(HeadlessRunner, ASignalEndsTheRunThroughTheProgramsOwnShutdown) {
  // Ctrl-C, kill's default, a closed terminal, Ctrl-\, and the others that end a process.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    SCOPED_TRACE(strsignal(sig));
    Workplace w;
    hosttest::Child c({kRunner, "--headless", "--seconds", "100000", "--gif", "run.gif"}, w.io.path(),
                      w.headless_env());
    ASSERT_TRUE(c.started());
    ASSERT_TRUE(wait_for_temp_file(w.work.path(), "run.gif", 10s));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(c.running()) << c.err();
    c.signal(sig);
    ASSERT_TRUE(c.wait(20s)) << "still running after the signal";
    EXPECT_EQ(c.status(), host::kInterruptedStatus) << c.err();
    hosttest::expect_report(c.out());
    EXPECT_NE(c.err().find("interrupted"), std::string::npos) << c.err();
    hosttest::GifAnimation gif;
    std::string error;
    EXPECT_TRUE(hosttest::read_gif(w.work / "run.gif", gif, error)) << error;
    std::vector<std::string> outputs = {"run.gif"};
    EXPECT_EQ(hosttest::list_dir(w.work.path()), outputs);
  }
}

TEST(HeadlessRunner, ASecondCtrlCEndsAtOnceAndLeavesNothingHalfWritten) {
  Workplace w;
  hosttest::Child c({kIgnoresKeys, "--headless", "--gif", "run.gif", "--frames-dir", "frames"}, w.io.path(),
                    w.headless_env());
  ASSERT_TRUE(c.started());
  ASSERT_TRUE(wait_for_file(w.work / "frames/" + host::numbered_frame_name(3), 10s));
  c.signal(SIGINT);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(c.running()) << "the program ignores keys, so the first Ctrl-C cannot end it";
  c.signal(SIGINT);  // within half a second of the first one's notice: the same request again
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(c.running()) << "a second Ctrl-C within half a second of the first is the same one";
  c.signal(SIGINT);
  ASSERT_TRUE(c.wait(10s)) << "still running after the second Ctrl-C";
  EXPECT_EQ(c.status(), 128 + SIGINT);
  EXPECT_NE(c.err().find("ending at once"), std::string::npos) << c.err();
  std::vector<std::string> left = {"frames"};
  EXPECT_EQ(hosttest::list_dir(w.work.path()), left);  // no GIF, finished or not
  for (const auto& name : hosttest::list_dir(w.work / "frames")) {
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    Image im;
    std::string error;
    EXPECT_TRUE(hosttest::read_png(w.work / "frames/" + name, im, error)) << error;
  }
}

TEST(HeadlessRunner, ASecondSignalAfterTheReportStillEndsAtOnceAndSaysSo) {
  // Ctrl-C, and Ctrl-\, whose default action would write a core.
  for (int sig : {SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    Workplace w;
    hosttest::Child c({kSlowExit, "--headless", "--seconds", "100000", "--gif", "run.gif"}, w.io.path(),
                      w.headless_env());
    ASSERT_TRUE(c.started());
    ASSERT_TRUE(wait_for_temp_file(w.work.path(), "run.gif", 10s));
    c.signal(sig);
    const auto first = std::chrono::steady_clock::now();
    // The program has shut down and the GIF is complete; the process lingers on its way out.
    for (auto deadline = std::chrono::steady_clock::now() + 20s; c.err().find("wrote run.gif") == std::string::npos;) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << c.err();
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(c.running()) << c.err();
    // Half a second after the first one's notice, the second is not the first arriving twice.
    std::this_thread::sleep_until(first + 600ms);
    c.signal(sig);
    ASSERT_TRUE(c.wait(10s)) << "still running after the second signal";
    EXPECT_EQ(c.status(), 128 + sig);
    EXPECT_NE(c.err().find("ending at once"), std::string::npos) << c.err();
    hosttest::expect_report(c.out());
    hosttest::GifAnimation gif;
    std::string error;
    EXPECT_TRUE(hosttest::read_gif(w.work / "run.gif", gif, error)) << error;
    EXPECT_EQ(hosttest::list_dir(w.work.path()), std::vector<std::string>{"run.gif"});
  }
}

}  // namespace
