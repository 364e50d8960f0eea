// The runner's outputs under the faults real shells and disks give: each output written or
// failing on its own, outputs that are one file refused, runs that share an output, pipes and
// descriptors written into, a standard output that cannot take the report, and names at the
// limits of the file system.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/host/recorder.h"
#include "tests/host/child_process.h"
#include "tests/host/image_files.h"
#include "tests/host/runner_checks.h"

namespace {

using namespace std::chrono_literals;
using hosttest::ChildOptions;

// Runs the built runner as a child process and judges it from outside, by its exit status, its
// lines on standard output and standard error, and the files it leaves. Place gives a case fresh
// folders and a shell for redirections, pipes and limits; the small readers after it decode
// pictures and look for leftover temporary files. The statuses expected are 0 when all was
// written, 1 when an output or the report failed, 2 when the command line was refused before the
// run, and 3 when a signal cut the run short. Rows of a table each get their own Place, so no file
// carries over.
const std::string kRunner = SQUARE_RUNNER;

// A run's folders, and what the cases build in them.
struct Place : hosttest::Workplace {
  // Runs a shell command line in the work folder; $R is the runner.
  hosttest::RunResult shell(const std::string& script, std::chrono::milliseconds limit = 60s) const {
    ChildOptions o = headless_env();
    o.env["R"] = kRunner;
    // Without pipefail a pipeline has the status of its last command, and a failing runner in
    // front of cat or true would pass for a success.
    return hosttest::run({"bash", "-c", "set -o pipefail; " + script}, io.path(), limit, o);
  }
  // The target need not exist, and a relative one is looked up from the link's own folder. A
  // failed ASSERT leaves only this helper: the case goes on, already marked as failed.
  void link(const std::string& target, const std::string& name) const {
    ASSERT_EQ(::symlink(target.c_str(), (work / name).c_str()), 0) << name;
  }
  void touch(const std::string& name) const {
    FILE* f = std::fopen((work / name).c_str(), "w");
    ASSERT_NE(f, nullptr) << name;
    std::fclose(f);
  }
};

bool is_png(const std::string& path) {
  hosttest::Image im;
  std::string error;
  return hosttest::read_png(path, im, error) && im.width > 0 && im.height > 0;
}

// An unreadable file gives -1, so a caller's check for more than 0 catches both a broken GIF and
// one without pictures.
int gif_pictures(const std::string& path) {
  hosttest::GifAnimation gif;
  std::string error;
  return hosttest::read_gif(path, gif, error) ? static_cast<int>(gif.pictures.size()) : -1;
}

// A final newline adds no empty line, but blank lines in between are kept: "a\n" gives one line,
// "a\n\nb" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // After a last line without a newline this is one past the size, which still ends the loop.
    start = end + 1;
  }
  return lines;
}

// An output under way has ".part" in its temporary name, so finding one after a run means that
// something was not renamed or removed.
bool has_part_file(const std::string& folder) {
  for (const auto& name : hosttest::list_dir(folder))
    if (name.find(".part") != std::string::npos) return true;
  return false;
}

// Each row breaks one of three outputs, GIF, PNG or frames, and expects the other two to be
// complete.
TEST(RunnerOutputs, EachOutputIsWrittenOrFailsWithItsOwnReasonWhateverTheOthersDo) {
  constexpr int kFrames = 40;
  struct Case {
    const char* what;
    // This prefix also decides the setup: the code below derives from it which output is pointed
    // at the fault.
    const char* failing;  // what the one line about the failure starts with
    const char* reason;
    const char* limit;    // a shell's file size limit, in KiB ("": none)
  };
  const Case cases[] = {
      {"GIF into a full device", "full.gif: ", "No space left on device", ""},
      {"PNG into a full device", "full.png: ", "No space left on device", ""},
      {"a frame into a full device", "frames/frame_000003.png: ", "No space left on device", ""},
      {"a GIF larger than the file size limit", "big.gif: ", "File too large", "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place w;
    // Opening /dev/full works, but each write to it fails for lack of space, so the fault comes
    // while writing and not at the start.
    w.link("/dev/full", "full.gif");
    w.link("/dev/full", "full.png");
    ASSERT_EQ(mkdir((w.work / "frames").c_str(), 0755), 0);
    std::string failing = c.failing;
    // For the row "big.gif: " this gives big.gif, the PNG stays ok.png and no frame is linked, so
    // only the size limit does harm.
    std::string gif = failing.rfind("full.gif", 0) == 0 ? "full.gif" : failing.rfind("big", 0) == 0 ? "big.gif" : "ok.gif";
    std::string png = failing.rfind("full.png", 0) == 0 ? "full.png" : "ok.png";
    bool frames_fail = failing.rfind("frames/", 0) == 0;
    // Frames count from 0, so this is the fourth: three are written before the fault.
    if (frames_fail) w.link("/dev/full", "frames/frame_000003.png");
    // bash counts ulimit -f in KiB, so 8 means 8192 bytes for each file. Passing it raises
    // SIGXFSZ, which ends a process by default; the runner has to survive that to report the
    // reason and exit with 1. The exec puts the runner in the shell's place, so its status is the
    // one seen.
    std::string cmd = std::string(*c.limit ? "ulimit -f " + std::string(c.limit) + "; " : "") +
                      "exec \"$R\" --headless --frames " + std::to_string(kFrames) + " --gif " + gif + " --png " + png +
                      " --frames-dir frames";
    auto r = w.shell(cmd);
    EXPECT_EQ(r.status, 1) << r.err;
    hosttest::expect_report(r.out);

    // One line for the failure, with the system's reason; a "wrote" line for each of the others.
    int failures = 0, wrote = 0;
    for (const auto& line : lines_of(r.err)) {
      if (line.rfind("square-runner: wrote ", 0) == 0) {
        ++wrote;
      } else if (line.rfind("square-runner: " + failing, 0) == 0) {
        ++failures;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
      } else {
        ADD_FAILURE() << "unexpected line: " << line;
      }
    }
    EXPECT_EQ(failures, 1) << r.err;
    // Three outputs less the failing one.
    EXPECT_EQ(wrote, 2) << r.err;

    if (gif == "ok.gif") {
      EXPECT_GT(gif_pictures(w.work / "ok.gif"), 0);
    }
    if (png == "ok.png") {
      EXPECT_TRUE(is_png(w.work / "ok.png"));
    }
    std::vector<std::string> frames = hosttest::list_dir(w.work / "frames");
    if (frames_fail) {
      EXPECT_EQ(frames.size(), 4u) << "three frames and the link the fourth failed on";
    } else {
      ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames)) << "frames stopped when another output failed";
      for (const auto& f : frames) EXPECT_TRUE(is_png(w.work / "frames/" + f)) << f;
    }
    // The GIF cut off by the limit must not appear under its final name, nor stay behind under a
    // temporary one.
    EXPECT_FALSE(hosttest::file_exists(w.work / "big.gif"));
    EXPECT_FALSE(has_part_file(w.work.path()));
  }
}

// Were two outputs allowed to share a file, one would overwrite the other, so the runner has to
// see through different spellings, links and descriptors.
TEST(RunnerOutputs, OutputsThatAreOneFileAreRefusedBeforeTheRun) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"one name written two ways", {"--gif", "./same", "--png", "same"}},
      {"through a folder and back", {"--gif", "sub/../same", "--png", "same"}},
      {"a link and the file it names", {"--gif", "link.gif", "--png", "target.gif"}},
      {"a link to a file that exists", {"--gif", "link-to-old", "--png", "old.png"}},
      {"two hard links of one file", {"--gif", "old.png", "--png", "hard.png"}},
      {"a file and the frames folder", {"--gif", "a.gif", "--frames-dir", "a.gif"}},
      {"a file that is one of the frames", {"--png", "frames/frame_000000.png", "--frames-dir", "frames"}},
      {"standard output twice", {"--gif", "/dev/stdout", "--png", "/proc/self/fd/1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place w;
    ASSERT_EQ(mkdir((w.work / "sub").c_str(), 0755), 0);
    // target.gif does not exist yet, so the link and its target have to be matched without a file
    // to compare.
    w.link("target.gif", "link.gif");
    w.touch("old.png");
    w.link("old.png", "link-to-old");
    // A hard link shares only the file itself with old.png; nothing in the two names tells that
    // they are one.
    ASSERT_EQ(::link((w.work / "old.png").c_str(), (w.work / "hard.png").c_str()), 0);
    // Taken after the setup, so that any entry the refused run adds or removes shows up in the
    // comparison.
    const std::vector<std::string> before = hosttest::list_dir(w.work.path());
    std::vector<std::string> argv = {kRunner, "--headless", "--frames", "5"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = hosttest::run(argv, w.io.path(), 30s, w.headless_env());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "") << "the program ran";
    std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_TRUE(first.find("the same file") != std::string::npos || first.find("one of the frames") != std::string::npos)
        << first;
    EXPECT_EQ(hosttest::list_dir(w.work.path()), before);
    // Still empty and still there: the check must not write into an existing file.
    EXPECT_EQ(hosttest::read_file(w.work / "old.png"), "");
  }
}

// The exception to the refusal of shared files: nothing is kept there, so no output can spoil
// another.
TEST(RunnerOutputs, TheNullDeviceMayTakeSeveralOutputs) {
  Place w;
  auto r = hosttest::run({kRunner, "--headless", "--frames", "5", "--gif", "/dev/null", "--png", "/dev/null"},
                         w.io.path(), 30s, w.headless_env());
  EXPECT_EQ(r.status, 0) << r.err;
  hosttest::expect_report(r.out);
}

TEST(RunnerOutputs, TwoRunsWithOneOutputEachWriteTheirOwnAndTheLastToFinishHoldsIt) {
  Place w;
  // So many virtual seconds that the run is still going when the second has finished; the signal
  // ends it.
  hosttest::Child first({kRunner, "--headless", "--seconds", "100000", "--gif", "c.gif"}, w.io.path(), w.headless_env());
  ASSERT_TRUE(first.started());
  std::string first_temp;
  // Waits for the temporary file, which shows that the first run has its GIF open; starting the
  // second earlier would not make the two overlap.
  for (auto deadline = std::chrono::steady_clock::now() + 10s; first_temp.empty();) {
    for (const auto& name : hosttest::list_dir(w.work.path()))
      if (name.find(".part") != std::string::npos) first_temp = name;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no temporary file for the first run's GIF";
    std::this_thread::sleep_for(5ms);
  }

  auto second = hosttest::run({kRunner, "--headless", "--frames", "10", "--gif", "c.gif"}, w.io.path(), 30s, w.headless_env());
  ASSERT_EQ(second.status, 0) << second.err;
  ASSERT_TRUE(hosttest::file_exists(w.work / first_temp)) << "the second run removed the first run's file";
  // Counted now, because the first run will replace c.gif when it finishes.
  int second_pictures = gif_pictures(w.work / "c.gif");
  EXPECT_GT(second_pictures, 0);

  std::this_thread::sleep_for(300ms);  // the first run records more than the second did
  first.signal(SIGTERM);
  ASSERT_TRUE(first.wait(20s));
  ASSERT_EQ(first.status(), 3) << "cut short by the signal: " << first.err();
  int pictures = gif_pictures(w.work / "c.gif");
  // More pictures than the second run wrote prove that c.gif now holds the first run's recording,
  // finished properly in spite of the signal.
  EXPECT_GT(pictures, second_pictures);
  EXPECT_NE(first.err().find("wrote c.gif: " + std::to_string(pictures) + " pictures"), std::string::npos)
      << first.err();
  EXPECT_EQ(hosttest::list_dir(w.work.path()), std::vector<std::string>{"c.gif"});
}

TEST(RunnerOutputs, PipesDescriptorsAndStandardOutputAreWrittenIntoDirectly) {
  struct Case {
    const char* what;
    const char* script;
    const char* file;
    bool report_on_stderr;  // standard output carries the picture
  };
  // With process substitution the shell does not wait for cat by itself; "wait $!" makes sure that
  // x.gif is complete before it is read. In the rows with "3> x.png" the shell opens the file and
  // the runner only inherits the descriptor.
  const Case cases[] = {
      {"a pipe on standard output", "\"$R\" --headless --frames 5 --png /dev/stdout | cat > x.png", "x.png", true},
      {"standard output into a file", "\"$R\" --headless --frames 5 --gif /dev/stdout > x.gif", "x.gif", true},
      {"process substitution", "\"$R\" --headless --frames 5 --gif >(cat > x.gif); wait $!", "x.gif", false},
      {"a descriptor of the shell's", "\"$R\" --headless --frames 5 --png /dev/fd/3 3> x.png", "x.png", false},
      {"the same through /proc", "\"$R\" --headless --frames 5 --png /proc/self/fd/3 3> x.png", "x.png", false},
      {"a link to standard output", "ln -s /dev/stdout so; \"$R\" --headless --frames 5 --png so > x.png", "x.png", true},
      // The shell holds the FIFO open for reading until the runner has opened it: a reader that
      // had not reached its open yet would have the runner refuse the FIFO (nothing reads from
      // it), and leave the reader waiting for a writer for ever.
      {"a FIFO", "mkfifo f; exec 3<>f; cat f 3<&- > x.gif & \"$R\" --headless --frames 5 --gif f 3<&-; exec 3<&-; wait",
       "x.gif", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place w;
    auto r = w.shell(c.script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string file = w.work / c.file;
    if (std::string(c.file).find(".png") != std::string::npos) {
      EXPECT_TRUE(is_png(file));
    } else {
      EXPECT_GT(gif_pictures(file), 0);
    }
    if (c.report_on_stderr) {
      // The picture takes standard output, and a report mixed into it would spoil the file, so it
      // has to move to standard error.
      EXPECT_NE(r.err.find("vsyncs/s"), std::string::npos) << r.err;
    } else {
      hosttest::expect_report(r.out);
    }
    // A pipe or descriptor cannot be replaced by renaming a finished file, so no temporary one may
    // be left here.
    EXPECT_FALSE(has_part_file(w.work.path()));
  }
}

// A small file system of the test's own (a tmpfs of 1 MB, mounted in a mount namespace of its
// own, so nothing needs to be cleaned up) that the demo's GIF, frames and PNG fill. The GIF gives
// way: the frames go on until no frame fits, and the PNG of the last frame is still written.
TEST(RunnerOutputs, OnASmallDiskThatFillsTheGifGivesItsRoomToTheFramesAndThePng) {
  Place w;
  ASSERT_EQ(::mkdir((w.work / "disk").c_str(), 0777), 0);
  // The inner script is in single quotes, so its $0 and $1 are the work folder and the demo,
  // passed as arguments at the end. The runner's own report is thrown away to leave just the three
  // echoed values for sscanf. last.png is copied out because the mount is gone once the namespace
  // ends.
  auto r = w.shell(
      "unshare --user --map-root-user --mount sh -c '"
      "cd \"$0\" && mount -t tmpfs -o size=1m tmpfs disk 2>/dev/null || exit 77;"
      "\"$1\" --headless --seconds 30 --gif disk/run.gif --frames-dir disk/frames --png disk/last.png >/dev/null;"
      "echo status $?; echo frames $(ls disk/frames | wc -l); echo free $(($(stat -f -c %a disk) * $(stat -f -c %S disk)));"
      "cp disk/last.png . 2>/dev/null; exit 0' \"" + w.work.path() + "\" \"" + std::string(MXDEMO) + "\"");
  // 77 is the inner script's own status for a mount that failed.
  if (r.status == 77) GTEST_SKIP() << "no tmpfs can be mounted here (unshare --user --mount): " << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  long status = -1, frames = -1, free_bytes = -1;
  ASSERT_EQ(std::sscanf(r.out.c_str(), "status %ld frames %ld free %ld", &status, &frames, &free_bytes), 3) << r.out;
  EXPECT_EQ(status, 1) << "a run whose outputs did not all fit fails";
  EXPECT_NE(r.err.find("disk/run.gif: No space left on device"), std::string::npos) << r.err;
  // 30 s at about 70 frames a second make some 2100, so this is the picture at the end of the run,
  // although the frames stopped fitting before.
  EXPECT_NE(r.err.find("wrote disk/last.png: frame 2102"), std::string::npos) << r.err;
  EXPECT_TRUE(is_png(w.work / "last.png"));
  EXPECT_NE(r.err.find("disk/frames/frame_"), std::string::npos) << r.err;
  // Less than two pages of 4096 bytes free: the room the GIF gave back was used up by the frames.
  EXPECT_LT(free_bytes, 8192) << frames << " frames written: they stopped with room for more";
  EXPECT_GT(frames, 100);
}

// Losing the report fails the run, but must not cost the GIF.
TEST(RunnerOutputs, AReportThatCannotBeWrittenIsAFailure) {
  struct Case {
    const char* what;
    const char* script;
    const char* reason;
  };
  const Case cases[] = {
      {"standard output a full device", "\"$R\" --headless --frames 5 --gif run.gif > /dev/full", "No space left on device"},
      {"standard output closed", "\"$R\" --headless --frames 5 --gif run.gif >&-", "Bad file descriptor"},
      {"a pipe nobody reads", "\"$R\" --headless --frames 5 --gif run.gif | true", "Broken pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place w;
    auto r = w.shell(c.script);
    // Writing to a pipe without a reader raises SIGPIPE, which kills by default; status 1 and a
    // message need the runner to get the error instead.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("square-runner: standard output: " + std::string(c.reason)), std::string::npos) << r.err;
    // With standard output closed, the next file opened would get descriptor 1, and a report
    // written there would end up inside the GIF.
    EXPECT_GT(gif_pictures(w.work / "run.gif"), 0) << "the GIF holds something else than a GIF";
  }
}

TEST(RunnerOutputs, NamesAtTheLimitsOfTheFileSystemAreWritten) {
  Place w;
  // 251 and the 4 of ".gif" make 255. A temporary name made by adding to this one would be too
  // long, so the runner has to form it otherwise.
  const std::string longest_gif = std::string(251, 'g') + ".gif";  // 255 bytes: all a folder entry takes
  const std::string longest_png = std::string(251, 'p') + ".png";
  auto r = hosttest::run({kRunner, "--headless", "--frames", "3", "--gif", longest_gif, "--png", longest_png,
                          "--frames-dir", "new/deeper/frames"},
                         w.io.path(), 30s, w.headless_env());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(gif_pictures(w.work / longest_gif), 0);
  EXPECT_TRUE(is_png(w.work / longest_png));
  // None of the three nested folders existed; the runner makes them.
  EXPECT_EQ(hosttest::list_dir(w.work / "new/deeper/frames").size(), 3u);
}

TEST(RunnerOutputs, RefusedOutputsSayWhyAndLeaveNoFolderBehind) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // 252 and 4 make 256 bytes, one above the limit that the case before reaches.
  const std::string too_long_png = std::string(252, 'p') + ".png", too_long_gif = std::string(252, 'g') + ".gif";
  // Rows with made/on/the/way pair a folder that could be created with a GIF that is refused, to
  // catch folders made before all outputs were checked.
  const Case cases[] = {
      {{"--frames-dir", "/dev/null"}, "/dev/null: not a folder"},
      {{"--frames-dir", "a-file/frames"}, "a-file: not a folder"},
      {{"--gif", "missing/run.gif"}, "missing/run.gif: No such file or directory"},
      {{"--png", "."}, ".: is a folder"},
      {{"--gif", "/dev/fd/9"}, "/dev/fd/9: Bad file descriptor"},
      {{"--frames-dir", "made/on/the/way", "--gif", "/dev/fd/9"}, "/dev/fd/9: Bad file descriptor"},
      // One byte more than a folder entry takes: refused before the run, not after it.
      {{"--png", too_long_png}, too_long_png + ": File name too long"},
      {{"--frames-dir", "made/on/the/way", "--gif", too_long_gif}, too_long_gif + ": File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Place w;
    w.touch("a-file");
    std::vector<std::string> argv = {kRunner, "--headless", "--frames", "5"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = hosttest::run(argv, w.io.path(), 30s, w.headless_env());
    EXPECT_EQ(r.status, 2);
    // Only the first line is compared; it has to be exactly the program's name and the reason.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "square-runner: " + c.says);
    EXPECT_EQ(hosttest::list_dir(w.work.path()), std::vector<std::string>{"a-file"});
  }
}

TEST(RunnerOutputs, OneOfAnythingIsSaidInTheSingular) {
  Place w;
  // The text screen, then the first graphics frame, shown for less than 2/100 s: one picture.
  auto r = hosttest::run({kRunner, "--headless", "--frames", "1", "--gif", "one.gif", "--frames-dir", "one"},
                         w.io.path(), 30s, w.headless_env());
  ASSERT_EQ(r.status, 0) << r.err;
  // Makes sure that there is just one picture, without which the singular below would prove
  // nothing.
  ASSERT_EQ(gif_pictures(w.work / "one.gif"), 1);
  // The comma right after "picture" rules out the plural.
  EXPECT_NE(r.err.find("wrote one.gif: 1 picture, "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("wrote one/: 1 frame, "), std::string::npos) << r.err;
}

}  // namespace
