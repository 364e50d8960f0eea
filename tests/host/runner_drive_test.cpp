// The runner's --drive-c: the program's files are in the folder named, its own outputs wherever
// the user asked, and a folder that is not there is refused before anything runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/host/child_process.h"

namespace {

using namespace std::chrono_literals;
using hosttest::headless_in;

const std::string kFiles = FILES_RUNNER;
const std::string kKeys = KEYS_RUNNER;

// Returns void because gtest's ASSERT macros need it. A failed ASSERT leaves only this function,
// and the calling test goes on.
void put_file(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

TEST(RunnerDrive, TheProgramsFilesAreInTheDriveAndTheRunnersOutputsWhereAsked) {
  hosttest::TempDir work, drive, outputs, io;
  std::string data;
  for (int i = 0; i < 300; ++i) data += static_cast<char>((7 * i + 3) & 255);
  put_file(drive / "DATA.BIN", data);
  ASSERT_EQ(::mkdir((drive / "SUB").c_str(), 0755), 0);
  put_file(drive / "SUB/INNER.TXT", "inner");
  put_file(work / "DATA.BIN", "not this one");  // the current folder is not the drive now
  auto r = hosttest::run({kFiles, "--headless", "--drive-c", drive.path()}, io.path(), 60s, headless_in(work.path()));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("read 100: 100, sum 634074, at 100"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("remove NEW.TXT: 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("files open at once: 8\n"), std::string::npos) << r.out;  // DOSBox's FILES=, the C library's 8
  std::vector<std::string> left = {"DATA.BIN", "SUB"};
  EXPECT_EQ(hosttest::list_dir(drive.path()), left);
  std::vector<std::string> untouched = {"DATA.BIN"};
  EXPECT_EQ(hosttest::list_dir(work.path()), untouched);

  // FILES=8, DOS's least: the standard devices take 3 of them.
  auto few = hosttest::run({kFiles, "--headless", "--drive-c", drive.path(), "--files", "8"}, io.path(), 60s,
                           headless_in(work.path()));
  ASSERT_EQ(few.status, 0) << few.err;
  EXPECT_NE(few.out.find("files open at once: 5\n"), std::string::npos) << few.out;

  // The runner's own files are not the program's: they go where the user named them.
  auto k = hosttest::run({kKeys, "--headless", "--seconds", "1", "--drive-c", drive.path(), "--png", outputs / "last.png",
                          "--frames-dir", outputs / "frames"},
                         io.path(), 60s, headless_in(work.path()));
  ASSERT_EQ(k.status, 0) << k.err;
  EXPECT_TRUE(hosttest::file_exists(outputs / "last.png")) << k.err;
  EXPECT_TRUE(hosttest::file_exists(outputs / "frames/frame_000000.png")) << k.err;
  EXPECT_EQ(hosttest::list_dir(drive.path()), left);
}

TEST(RunnerDrive, WithoutTheOptionTheDriveIsTheCurrentFolder) {
  hosttest::TempDir work, io;
  auto r = hosttest::run({kFiles, "--headless"}, io.path(), 60s, headless_in(work.path()));
  // Status 1 with a line of output comes from the program itself, which ran and missed its file; a
  // folder refused by the runner gives 2 and no output.
  EXPECT_EQ(r.status, 1) << "no DATA.BIN in the current folder";
  EXPECT_EQ(r.out, "open DATA.BIN: no\n");
}

TEST(RunnerDrive, AFolderThatCannotBeTheDriveIsRefusedBeforeTheRun) {
  hosttest::TempDir work, io;
  put_file(work / "A-FILE", "x");
  // One path does not exist and the other is a regular file; both must be refused in the same way.
  for (const std::string& folder : {work / "missing", work / "A-FILE"}) {
    // The picture's name is relative, so it would show up in the work folder's listing below if
    // the runner had gone on to write it.
    auto r = hosttest::run({kFiles, "--headless", "--drive-c", folder, "--png", "out.png"}, io.path(), 60s,
                           headless_in(work.path()));
    EXPECT_EQ(r.status, 2) << folder;
    EXPECT_NE(r.err.find("--drive-c " + folder), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "nothing ran";
    std::vector<std::string> left = {"A-FILE"};
    EXPECT_EQ(hosttest::list_dir(work.path()), left) << "nothing written";
  }
}

}  // namespace
