// The file report (tests/dos/files_report.cpp) on the virtual PC, against what the C library's
// calls must give: the same text FILES.COM prints under DOS (run_dosbox.sh holds the two
// together).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/dos/files_report.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Builds a small host folder, makes it the root of the virtual PC's drive, runs files_report()
// with descriptor 1 pointed at a file, and compares the captured text with one fixed string. The
// host side works through descriptors throughout, so the setup and the capture stay clear of the C
// library calls under test. The order matters: the folder is filled before the report reads it,
// and standard output is restored before the checks run.
class FilesReport : public mxtest::SimTest {};

TEST_F(FilesReport, TheCLibrarysFileCallsGiveWhatTheyGiveUnderDos) {
  std::string c = mxtest::make_temp_folder("mx-files-");
  ASSERT_FALSE(c.empty()) << "no temporary folder in " << mxtest::temp_base();
  ASSERT_EQ(::mkdir((c + "/SUB").c_str(), 0755), 0);
  // Exactly eight letters, so that LONGFOLDER in the report, cut to eight, finds this folder.
  ASSERT_EQ(::mkdir((c + "/LONGFOLD").c_str(), 0755), 0);
  std::string data;
  // Byte i is (7 * i + 3) mod 256, so a wrong offset shows in the value read: byte 250 is 1753 mod
  // 256 = 217, the value expected after the seek to 50 before the end.
  for (int i = 0; i < 300; ++i) data += static_cast<char>((7 * i + 3) & 255);
  for (auto [name, text] : {std::pair<std::string, std::string>{"/DATA.BIN", data}, {"/SUB/INNER.TXT", "inner"}, {"/LONGFOLD/DEEP.TXT", "deep"}}) {
    int fd = ::open((c + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  }
  std::string error;
  ASSERT_TRUE(m().drive().set_root(c, error)) << error;

  // Standard output into a file of the test's own, by descriptor: GoogleTest's own capture opens
  // its file with fopen, which this suite's link hands to drive C:.
  std::string captured = c + "/stdout";
  int into = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(into, 0);
  // Text already buffered must leave before the descriptor changes, or it would land in the
  // captured file and spoil the comparison.
  std::fflush(stdout);
  int saved = ::dup(STDOUT_FILENO);
  ::dup2(into, STDOUT_FILENO);
  int status = files_report();
  // The report's last text may still sit in stdio's buffer; without this flush it would go to the
  // restored output and be lacking from the file.
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(into);
  std::string out;
  int from = ::open(captured.c_str(), O_RDONLY);
  char buf[4096];
  // Ends at end of file or on an error; if the open failed, out stays empty and the comparison
  // below reports it.
  for (ssize_t n; (n = ::read(from, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(from);
  EXPECT_EQ(status, 0);
  // The counts follow from the data: at 299 of 300 bytes one byte is left, so no 2-byte item is
  // complete, yet the position moves to 300. The line of 300 '=' and its newline make the 301
  // characters printf returns.
  const std::string expected = std::string(
      "open DATA.BIN: yes\n"
      "read 100: 100, sum 634074, at 100\n"
      "seek 50 before the end: 0, at 250\n"
      "read 100: 50 (byte 0 is 217), end 1, error 0\n"
      "seek before the start: -1, at 300\n"
      "seek before the start from the end: -1, at 300\n"
      "seek to 299: 0; read 10 of 2 bytes: 0, at 300, end 1\n"
      "seek to 10: 0, end 0\n"
      "write to a file open for reading: 0, error 1\n"
      "close: 0\n"
      "open MISSING.DAT \"r\": no\n"
      "open DATA.BIN \"rw\": no\n"
      "open DATA.BIN \"\": no\n"
      "open DATA.BIN \"r+b\": yes\n"
      "open data.bin \"rt\": yes\n"
      "open SUB\\INNER.TXT \"r\": yes\n"
      "open sub/inner.txt \"r\": yes\n"
      "open C:\\SUB\\..\\DATA.BIN \"r\": yes\n"
      "open NUL \"w\": no\n"
      "open CON \"r\": no\n"
      "open LONGNAME1.TXT \"r\": no\n"
      "write 2 of 5 bytes: 2, at 10\n"
      "append after a seek to 0 (0): 1, at 11\n"
      "read from a file open for appending: 0, error 1\n"
      "write over the first byte: 1, at 1\n"
      "new.txt: 11 bytes, end 1: \"Jello\\nmore!\"\n"
      "open again for writing: emptied, the end at 0 (0)\n"
      "remove NEW.TXT: 0\n"
      "open NEW.TXT \"r\": no\n"
      "remove NEW.TXT again: -1\n"
      "SUB\\INNER.TXT: 5 bytes, end 1: \"inner\"\n"
      "make LONGNAME1.TXTX: yes\n"
      "LONGNAME.TXT: 4 bytes, end 1: \"long\"\n"
      "open longname99.txt \"r\": yes\n"
      "open LONGNAME.T \"r\": no\n"
      "open LONGFOLDER\\DEEP.TXTS \"r\": yes\n"
      "open DATA    .BIN   \"r\": yes\n"
      "open SUB.\\INNER.TXT \"r\": yes\n"
      "remove LONGNAME1.TXTX: 0\n"
      "open LONGNAME.TXT \"r\": no\n"
      "open  DATA.BIN \"r\": no\n"
      "open DATA.BIN. \"r\": no\n"
      "open A.B.C \"r\": no\n"
      "open .BIN \"r\": no\n"
      "open DA*A.BIN \"r\": no\n"
      "open DA?A.BIN \"r\": no\n"
      "open DA[T]A.BIN \"r\": no\n"
      "open DA;TA.BIN \"r\": no\n"
      "open DA,TA.BIN \"r\": no\n"
      "open DA=TA.BIN \"r\": no\n"
      "open DA|TA.BIN \"r\": no\n"
      "open D:\\DATA.BIN \"r\": no\n"
      "open NUL.TXT \"r\": no\n"
      "open CLOCK$ \"r\": no\n"
      "open COM1 \"r\": no\n"
      "open AUX.DAT \"r\": no\n"
      "files open at once: 8\n"
      "one closed, another opened: yes\n")
      + std::string(300, '=') + "\n" +
      "printf of 301 characters: 301\n"
      "puts\n"
      "puts: 5\n"
      "c\n"
      "fwrite to stdout\n"
      "fwrite to stdout: 17\n";
  EXPECT_EQ(out, expected);
  // Nothing above from the status check on is fatal, so a mismatch still reaches this cleanup.
  m().drive().reset();
  EXPECT_EQ(std::system(("rm -rf '" + c + "'").c_str()), 0);
}

}  // namespace
