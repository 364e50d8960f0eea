// A user's program on the virtual PC: an ordinary main in C or C++, started by the runner, its
// own arguments after --, its exit status main's, text drawn with another PC's glyphs on request.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/host/child_process.h"
#include "tests/host/image_files.h"

namespace {

using namespace std::chrono_literals;
using hosttest::headless_in;

// The build supplies the paths of these programs as macros.
const std::string kArguments = ARGUMENTS_PROGRAM;
const std::string kFallsOff = FALLS_OFF_MAIN_PROGRAM;

TEST(ProgramModel, TheWordsAfterTheSeparatorAreTheProgramsArgumentsAndMainsResultTheStatus) {
  hosttest::TempDir work, io;
  // Some words after the separator look like the runner's own options, and the last is empty; each
  // must arrive unchanged and in its place. The status matches the number of lines printed: the
  // program's path and five words make 6.
  auto r = hosttest::run({kArguments, "--headless", "--frames", "3", "--", "x", "two words", "--frames", "-h", ""},
                         io.path(), 60s, headless_in(work.path()));
  EXPECT_EQ(r.status, 6) << r.err;
  EXPECT_EQ(r.out, "0 " + kArguments + "\n1 x\n2 two words\n3 --frames\n4 -h\n5 \n");

  r = hosttest::run({kArguments, "--headless"}, io.path(), 60s, headless_in(work.path()));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "0 " + kArguments + "\n");
}

TEST(ProgramModel, AWordBeforeTheSeparatorIsRefusedAndNothingRuns) {
  hosttest::TempDir work, io;
  auto r = hosttest::run({kArguments, "--headless", "x"}, io.path(), 60s, headless_in(work.path()));
  EXPECT_EQ(r.status, 2);
  // The status alone would not show a refusal, since this program also ends with 2 when it is
  // given one word. The empty output shows that it never ran.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("unexpected argument 'x'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("after --"), std::string::npos) << r.err;
}

TEST(ProgramModel, FallingOffTheEndOfMainIsStatusZero) {
  hosttest::TempDir work, io;
  auto r = hosttest::run({kFallsOff, "--headless", "--frames", "1"}, io.path(), 60s, headless_in(work.path()));
  EXPECT_EQ(r.status, 0) << r.err;
  // The printed line shows that main ran to its end, so the zero is not that of a program that
  // never started.
  EXPECT_EQ(r.out, "done\n");
}

// Every glyph of both sets solid: what the program draws is then an 8 x 8 block.
std::string solid_fonts_file(const std::string& dir) {
  // Writes 512 lines, 256 for each height, such as "8x14 41:" followed by fourteen FF bytes.
  // Binary mode keeps the line ends exactly as written here.
  std::string path = dir + "/fonts.txt";
  std::ofstream f(path, std::ios::binary);
  for (int rows : {8, 14}) {
    for (int ch = 0; ch < 256; ++ch) {
      char head[16];
      std::snprintf(head, sizeof head, "8x%d %02X:", rows, ch);
      f << head;
      for (int r = 0; r < rows; ++r) f << " FF";
      f << "\r\n";
    }
  }
  return path;
}

// Counts the pixels that differ from the background, which must come without a top byte because
// only the low 24 bits are compared.
int lit_pixels(const hosttest::Image& im, uint32_t background) {
  int n = 0;
  for (uint32_t y = 0; y < im.height; ++y)
    for (uint32_t x = 0; x < im.width; ++x) n += (im.at(x, y) & 0xFFFFFF) != background;
  return n;
}

TEST(ProgramModel, RomFontsFromAFileDrawTheProgramsTextWithThoseGlyphs) {
  hosttest::TempDir work, io;
  std::string fonts = solid_fonts_file(work.path());
  for (bool other : {false, true}) {
    std::vector<std::string> argv = {kArguments, "--headless", "--frames", "10", "--png", "a.png"};
    // The option has to go in before the separator; after it, it would be handed to the program as
    // two more words.
    if (other) argv.insert(argv.end(), {"--rom-fonts", fonts});
    argv.insert(argv.end(), {"--", "A"});
    auto r = hosttest::run(argv, io.path(), 60s, headless_in(work.path()));
    // This 2 is success: the program's path and the word A.
    ASSERT_EQ(r.status, 2) << r.err;
    hosttest::Image im;
    std::string error;
    ASSERT_TRUE(hosttest::read_png(work / "a.png", im, error)) << error;
    // The corner serves as background because the text starts at (8, 8).
    uint32_t background = im.at(0, 0) & 0xFFFFFF;
    if (other) {
      // The count and the loop together pin the glyph down: 64 pixels differ in the whole picture,
      // and all 64 of the block from (8, 8) to (15, 15) do.
      EXPECT_EQ(lit_pixels(im, background), 64);
      for (uint32_t y = 8; y < 16; ++y)
        for (uint32_t x = 8; x < 16; ++x) EXPECT_NE(im.at(x, y) & 0xFFFFFF, background) << x << "," << y;
    } else {
      int lit = lit_pixels(im, background);
      EXPECT_GT(lit, 8);  // the built-in 'A'
      EXPECT_LT(lit, 64);
    }
  }

  // A font file that cannot be found stops the run before the program prints anything, and the
  // message names the file.
  auto r = hosttest::run({kArguments, "--headless", "--rom-fonts", work / "missing.txt", "--", "A"}, io.path(), 60s,
                         headless_in(work.path()));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
}

}  // namespace
