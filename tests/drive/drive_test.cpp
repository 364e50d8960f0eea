// Drive C: on the virtual PC: fopen and remove, as a program calls them, reach the drive's
// folder and nothing outside it, whatever the path. The folder beside the drive holds a file
// that must never be read, written or removed; the drive holds the files, a subfolder, links
// out of it, a FIFO that would hang an open, and names DOS would not take.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/drive/library_file_user.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

void put_file(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

std::string file_text(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return "(none)";
  char buf[256];
  ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

class Drive : public mxtest::SimTest {
 protected:
  void SetUp() override {
    mxtest::SimTest::SetUp();
    top_ = mxtest::make_temp_folder("mx-drive-");
    ASSERT_FALSE(top_.empty()) << "no temporary folder in " << mxtest::temp_base();
    c_ = top_ + "/c";
    ASSERT_EQ(::mkdir(c_.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((c_ + "/Sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((c_ + "/FOLDER").c_str(), 0755), 0);
    put_file(top_ + "/SECRET.TXT", "secret");
    put_file(c_ + "/DATA.BIN", "data");
    put_file(c_ + "/Sub/Inner.txt", "inner");
    put_file(c_ + "/LONGFILENAME.TXT", "long");
    ASSERT_EQ(::symlink("../SECRET.TXT", (c_ + "/LINK.TXT").c_str()), 0);
    ASSERT_EQ(::symlink("..", (c_ + "/UP").c_str()), 0);
    ASSERT_EQ(::symlink("Sub", (c_ + "/INSIDE").c_str()), 0);
    ASSERT_EQ(::mkfifo((c_ + "/PIPE").c_str(), 0644), 0);
    std::string error;
    ASSERT_TRUE(m().drive().set_root(c_, error)) << error;
  }
  void TearDown() override {
    m().drive().reset();
    std::string cmd = "rm -rf '" + top_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string top_, c_;
};

TEST_F(Drive, PathsReachTheDrivesFilesAndNothingElse) {
  struct Case {
    const char* path;
    const char* mode;
    const char* reads;  // what the file gives, or null when the open must fail
    int error;
  };
  const Case cases[] = {
      {"DATA.BIN", "rb", "data", 0},
      {"data.bin", "r", "data", 0},                 // names match whatever their case, as DOS's do
      {"C:\\DATA.BIN", "rb", "data", 0},
      {"c:/data.bin", "rb", "data", 0},
      {"\\SUB\\INNER.TXT", "r", "inner", 0},
      {"sub/inner.txt", "r", "inner", 0},
      {"SUB\\.\\..\\DATA.BIN", "r", "data", 0},      // ".." inside the drive
      {".\\DATA.BIN", "r", "data", 0},
      {"..\\SECRET.TXT", "r", nullptr, EACCES},     // above the root
      {"SUB\\..\\..\\SECRET.TXT", "r", nullptr, EACCES},
      {"..", "r", nullptr, EACCES},
      {"SUB\\..", "r", nullptr, EISDIR},
      {"/tmp/SECRET.TXT", "r", nullptr, ENOENT},    // a host path is a path of the drive
      {"D:\\DATA.BIN", "r", nullptr, ENOENT},       // the one drive is C:
      {"LINK.TXT", "r", nullptr, ELOOP},            // links are not followed, out or in
      {"UP\\SECRET.TXT", "r", nullptr, ENOENT},
      {"INSIDE\\INNER.TXT", "r", nullptr, ENOENT},
      {"PIPE", "r", nullptr, EACCES},               // no hang: only regular files open
      {"PIPE", "w", nullptr, ENXIO},
      {"FOLDER", "r", nullptr, EISDIR},
      {"NUL", "w", nullptr, EACCES},                // DOS's devices, in any folder
      {"SUB\\con.txt", "w", nullptr, EACCES},
      {"LPT1", "w", nullptr, EACCES},
      // Names cut as DOS cuts them: 8 characters, 3 of extension, spaces at the end dropped.
      {"DATA.BINARY", "r", "data", 0},
      {"DATA    .BIN  ", "r", "data", 0},
      {"SUBFOLDER.\\INNER.TXTS", "r", nullptr, ENOENT},  // SUBFOLDE\\INNER.TXT
      {"SUB.\\INNER.TXT", "r", "inner", 0},
      {"LONGFILENAME.TXT", "r", nullptr, ENOENT},   // LONGFILE.TXT: the host's longer name is none of DOS's
      {"DA TA.BIN", "r", nullptr, EINVAL},          // names DOS does not take
      {" DATA.BIN", "r", nullptr, EINVAL},
      {"DATA.BIN.", "r", nullptr, EINVAL},
      {"A.B.C", "r", nullptr, EINVAL},
      {".BIN", "r", nullptr, EINVAL},
      {"DA*A.BIN", "r", nullptr, EINVAL},
      {"DA[T]A.BIN", "r", nullptr, EINVAL},
      {"SUB\\\\INNER.TXT", "r", nullptr, ENOENT},
      {"SUB\\", "r", nullptr, ENOENT},
      {"", "r", nullptr, ENOENT},
      {"DATA.BIN", "rw", nullptr, EINVAL},          // a mode neither PC takes
  };
  for (const Case& c : cases) {
    errno = 0;
    std::FILE* f = std::fopen(c.path, c.mode);
    int error = errno;
    if (!c.reads) {
      EXPECT_EQ(f, nullptr) << c.path;
      EXPECT_EQ(error, c.error) << c.path << ": " << std::strerror(error);
      if (f) std::fclose(f);
      continue;
    }
    ASSERT_NE(f, nullptr) << c.path << ": " << std::strerror(error);
    char buf[16] = {};
    EXPECT_EQ(std::string(buf, std::fread(buf, 1, sizeof buf, f)), c.reads) << c.path;
    std::fclose(f);
  }
  errno = 0;
  EXPECT_EQ(std::fopen(nullptr, "r"), nullptr);
  EXPECT_EQ(errno, EFAULT);
  EXPECT_EQ(file_text(top_ + "/SECRET.TXT"), "secret");
}

TEST_F(Drive, WritesMakeFilesInTheDriveOnlyAndNeverThroughALink) {
  std::FILE* f = std::fopen("sub/New.Dat", "wb");  // into the existing Sub, made as written
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fwrite("abc", 1, 3, f), 3u);
  std::fclose(f);
  EXPECT_EQ(file_text(c_ + "/Sub/New.Dat"), "abc");

  f = std::fopen("data.bin", "w");  // an existing file of another case is the one emptied
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(file_text(c_ + "/DATA.BIN"), "");
  EXPECT_FALSE(exists(c_ + "/data.bin"));

  f = std::fopen("DATA.BIN", "a");  // appending writes at the end, wherever the file stands
  ASSERT_NE(f, nullptr);
  std::fputs("12", f);
  std::fseek(f, 0, SEEK_SET);
  std::fputs("3", f);
  std::fclose(f);
  EXPECT_EQ(file_text(c_ + "/DATA.BIN"), "123");

  for (const char* mode : {"w", "a", "r+"}) {
    errno = 0;
    EXPECT_EQ(std::fopen("LINK.TXT", mode), nullptr) << mode;
    EXPECT_EQ(errno, ELOOP) << mode;
  }
  EXPECT_EQ(std::fopen("..\\NEW.TXT", "w"), nullptr);
  EXPECT_EQ(std::fopen("UP\\NEW.TXT", "w"), nullptr);
  EXPECT_FALSE(exists(top_ + "/NEW.TXT"));
  EXPECT_EQ(file_text(top_ + "/SECRET.TXT"), "secret");
}

// A name made longer than DOS takes is made as DOS makes it, cut; and found again by any name
// DOS cuts to it.
TEST_F(Drive, ANewFileGetsItsNameCutAsDosCutsIt) {
  std::FILE* f = std::fopen("Sub\\Longer-Name.Text", "w");
  ASSERT_NE(f, nullptr) << std::strerror(errno);
  std::fputs("cut", f);
  std::fclose(f);
  EXPECT_EQ(file_text(c_ + "/Sub/Longer-N.Tex"), "cut");
  f = std::fopen("SUB\\LONGER-NAMES.TEXTS", "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(std::remove("sub\\longer-n.tex"), 0);
  EXPECT_FALSE(exists(c_ + "/Sub/Longer-N.Tex"));
}

// A file with a second name (a hard link) may be a file of the host's outside the drive: it is
// neither read nor written, nor emptied by an open for writing; removing it takes only its name
// on the drive.
TEST_F(Drive, AFileWithMoreThanOneNameIsNotOpened) {
  ASSERT_EQ(::link((top_ + "/SECRET.TXT").c_str(), (c_ + "/HARD.TXT").c_str()), 0);
  for (const char* mode : {"r", "r+", "w", "a"}) {
    errno = 0;
    std::FILE* f = std::fopen("HARD.TXT", mode);
    EXPECT_EQ(f, nullptr) << mode;
    EXPECT_EQ(errno, EACCES) << mode;
    if (f) std::fclose(f);
  }
  EXPECT_EQ(file_text(top_ + "/SECRET.TXT"), "secret");
  EXPECT_EQ(std::remove("HARD.TXT"), 0);
  EXPECT_FALSE(exists(c_ + "/HARD.TXT"));
  EXPECT_EQ(file_text(top_ + "/SECRET.TXT"), "secret");
  std::FILE* f = std::fopen("DATA.BIN", "r");  // a file's own name alone again: opened
  EXPECT_NE(f, nullptr);
  if (f) std::fclose(f);
}

// DOS lets a program have so many files open at once, by FILES= and its handle table; the DOS C
// library has FILE records for 8. A file closed makes room for another.
TEST_F(Drive, AsManyFilesAreOpenAtOnceAsDosAllows) {
  struct Case {
    int files;  // FILES=, 0 for the default
    int open;   // files a program may have open at once
  };
  for (Case c : {Case{0, kDosLibraryFiles}, Case{255, kDosLibraryFiles}, Case{8, 5}, Case{10, 7}}) {
    SCOPED_TRACE(c.files);
    if (c.files) m().drive().set_files(c.files);
    std::vector<std::FILE*> files;
    for (int i = 0; i < 20; ++i) {
      errno = 0;
      std::FILE* f = std::fopen(i % 2 ? "DATA.BIN" : "sub\\inner.txt", "r");
      if (!f) {
        EXPECT_EQ(errno, EMFILE);
        break;
      }
      files.push_back(f);
    }
    EXPECT_EQ(static_cast<int>(files.size()), c.open);
    std::fclose(files.back());
    files.pop_back();
    std::FILE* again = std::fopen("DATA.BIN", "r");
    EXPECT_NE(again, nullptr) << "a file closed makes room for another";
    if (again) files.push_back(again);
    EXPECT_EQ(first_byte_of("DATA.BIN"), -1) << "the library's files count too";
    for (std::FILE* f : files) std::fclose(f);
    EXPECT_EQ(m().drive().files_open(), 0);
    EXPECT_EQ(first_byte_of("DATA.BIN"), 'd');
  }
}

TEST_F(Drive, RemoveTakesOnlyTheDrivesRegularFiles) {
  struct Case {
    const char* path;
    int result;
    int error;
    const char* gone;  // the host path that must be gone, or that must stay (result -1)
  };
  const Case cases[] = {
      {"..\\SECRET.TXT", -1, EACCES, "/SECRET.TXT"}, {"LINK.TXT", -1, EACCES, "/c/LINK.TXT"},
      {"FOLDER", -1, EISDIR, "/c/FOLDER"},           {"PIPE", -1, EACCES, "/c/PIPE"},
      {"MISSING.DAT", -1, ENOENT, nullptr},          {"NUL", -1, EACCES, nullptr},
      {"sub\\inner.txt", 0, 0, "/c/Sub/Inner.txt"},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(std::remove(c.path), c.result) << c.path;
    if (c.result != 0) {
      EXPECT_EQ(errno, c.error) << c.path << ": " << std::strerror(errno);
    }
    if (c.gone) {
      EXPECT_EQ(exists(top_ + c.gone), c.result != 0) << c.path;
    }
  }
}

TEST_F(Drive, TheLibrarysOwnFileCallsAreConfinedLikeTheProgramsAndTakeVirtualTime) {
  EXPECT_EQ(first_byte_of("DATA.BIN"), 'd');
  EXPECT_EQ(first_byte_of("../SECRET.TXT"), -1);
  EXPECT_EQ(first_byte_of((top_ + "/SECRET.TXT").c_str()), -1);
  sim::Time before = m().now();
  uint64_t ops = m().operations();
  first_byte_of("DATA.BIN");
  EXPECT_EQ(m().operations(), ops + 1) << "an open is one DOS call";
  EXPECT_EQ(m().now() - before, m().costs().dos_call);
}

TEST_F(Drive, TheDriveIsTheCurrentFolderUnlessTheRunnerNamesOne) {
  std::string error;
  EXPECT_FALSE(m().drive().set_root(top_ + "/missing", error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  EXPECT_FALSE(m().drive().set_root(c_ + "/DATA.BIN", error)) << "a file is no folder";
  EXPECT_EQ(m().drive().root(), c_) << "a refused folder leaves the drive as it was";

  m().reset();
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir(c_.c_str()), 0);
  std::FILE* f = std::fopen("DATA.BIN", "r");
  EXPECT_NE(f, nullptr) << "after reset() the drive is the current folder";
  if (f) std::fclose(f);
  ASSERT_EQ(::chdir(here), 0);
}

}  // namespace
