// Reading another PC's ROM fonts as FONTS.COM prints them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/host/rom_font_file.h"

namespace {

// The two sets as FONTS.COM prints them (with DOS line ends), each glyph's rows from its code.
std::string font_text(const char* line_end = "\r\n") {
  std::string out;
  char buffer[16];
  for (int rows : {8, 14}) {
    for (int ch = 0; ch < 256; ++ch) {
      std::snprintf(buffer, sizeof buffer, "%dx%d %02X:", 8, rows, ch);
      out += buffer;
      for (int r = 0; r < rows; ++r) {
        // The byte is the glyph's code plus 17 for each row, cut to 8 bits, so neighbouring rows
        // and glyphs differ: row 7 of 'A' is 0x41 + 0x77 = 0xB8.
        std::snprintf(buffer, sizeof buffer, " %02X", (ch + 17 * r) & 0xFF);
        out += buffer;
      }
      out += line_end;
    }
  }
  return out;
}

std::string write_file(const std::string& text) {
  // The name comes from the string's address, so a later call may overwrite the file; the tests
  // read each one before writing the next.
  std::string path = ::testing::TempDir() + "fonts_" + std::to_string(reinterpret_cast<uintptr_t>(&text)) + ".txt";
  // Binary mode keeps the line ends as given, and the temporary stream closes at the end of this
  // statement, before the path is handed out.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(RomFontFile, ReadsBothSetsInTheirRomLayout) {
  for (const char* line_end : {"\r\n", "\n"}) {
    RomFonts fonts;
    std::string error;
    ASSERT_TRUE(read_rom_fonts(write_file(font_text(line_end)), fonts, error)) << error;
    EXPECT_EQ(fonts.font_8x8['A' * 8 + 0], 'A');
    EXPECT_EQ(fonts.font_8x8['A' * 8 + 7], ('A' + 17 * 7) & 0xFF);
    // The set's last byte, at 255 * 14 + 13 = 3583: 255 + 221 = 476 wraps to 0xDC.
    EXPECT_EQ(fonts.font_8x14[0xFF * 14 + 13], (0xFF + 17 * 13) & 0xFF);
  }
}

TEST(RomFontFile, RefusesAnythingButEveryGlyphOnce) {
  std::string good = font_text();
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {good.substr(0, good.find("8x14 FF:")), "no glyph for 8x14 FF"},
      {good + "8x8 41: 00 00 00 00 00 00 00 00\r\n", "a second glyph for 8x8 41:"},
      {replace("8x8 41: 41", "8x8 41: 4"), "row bytes expected"},
      {replace("8x8 41: 41", "8x8 41: 4G"), "row bytes expected"},
      {replace("8x8 41: 41", "8x8 41: 41 00"), "more than 8 row bytes"},
      {replace("8x8 41:", "8x9 41:"), "not a glyph line"},
      {replace("8x8 41:", "8x8 1G:"), "not a glyph line"},
      {replace("8x8 41:", "8x8 41"), "not a glyph line"},
  };
  for (const Case& c : cases) {
    RomFonts fonts;
    std::string error;
    EXPECT_FALSE(read_rom_fonts(write_file(c.text), fonts, error)) << c.why;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

// What is no font file is refused with the system's reason, or, when it reads on without end (a
// device), after as many bytes as a font file could have, at once: each read in a child of its
// own that has three seconds for it.
TEST(RomFontFile, FoldersDevicesAndMissingFilesAreRefusedSoon) {
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {::testing::TempDir() + "no_such_fonts.txt", "No such file or directory"},
      {::testing::TempDir(), "Is a directory"},
      {"/dev/zero", "longer than a font file"},
      {write_file(font_text() + std::string(70000, '\n')), "longer than a font file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(3);
      RomFonts fonts;
      std::string error;
      bool read = read_rom_fonts(c.path, fonts, error);
      (void)!write(pipe_fds[1], error.data(), error.size());
      _exit(read ? 1 : 0);
    }
    close(pipe_fds[1]);
    std::string error;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the read did not end within 3 s";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "taken for a font file";
    EXPECT_EQ(error.rfind(c.path + ": " + c.why, 0), 0u) << error;
  }
}

}  // namespace
