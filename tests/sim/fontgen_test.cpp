// The build's font converter on a small console font of its own: glyphs found by their Unicode
// value and read at the header's glyph size, and nothing said on a build that goes well.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void put32(std::vector<uint8_t>& d, uint32_t v) {
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PSF2 font of three 8 x 4 glyphs, each padded to `glyph_size` bytes with 0xEE: a blank, then
// 'A' and 'B' (their rows 0x1n and 0x2n). The padding is never part of a glyph.
std::vector<uint8_t> psf2(uint32_t glyph_size) {
  std::vector<uint8_t> d = {0x72, 0xB5, 0x4A, 0x86};
  put32(d, 0);           // version
  put32(d, 32);          // header size
  put32(d, 1);           // has a Unicode table
  put32(d, 3);           // glyphs
  put32(d, glyph_size);
  put32(d, 4);           // height
  put32(d, 8);           // width
  for (uint8_t g = 0; g < 3; ++g)
    for (uint32_t b = 0; b < glyph_size; ++b) d.push_back(b < 4 ? (g == 0 ? 0 : static_cast<uint8_t>(g << 4 | b)) : 0xEE);
  for (uint8_t u : {' ', 'A', 'B'}) {
    d.push_back(u);
    d.push_back(0xFF);
  }
  return d;
}

// The rows fontgen wrote for a code page 437 code.
std::string rows_of(const std::string& generated, int code) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "// %02X\n", code);
  size_t end = generated.find(tag);
  if (end == std::string::npos) return "";
  size_t start = generated.rfind('\n', end) + 1;
  std::string rows = generated.substr(start, end - start);
  return std::regex_replace(rows, std::regex("\\s+$"), "");
}

TEST(Fontgen, ReadsEachGlyphAtTheHeadersGlyphSizeAndSaysNothingWhenAllGoesWell) {
  for (uint32_t glyph_size : {4u, 6u, 16u}) {
    SCOPED_TRACE(glyph_size);
    std::string dir = ::testing::TempDir();
    std::string font = dir + "fontgen_test.psf.gz", out = dir + "fontgen_test.cpp", err = dir + "fontgen_test.err";
    std::vector<uint8_t> data = psf2(glyph_size);
    gzFile f = gzopen(font.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, data.data(), static_cast<unsigned>(data.size())), static_cast<int>(data.size()));
    gzclose(f);

    std::string command = std::string(FONTGEN) + " " + out + " test_font=" + font + " 2>" + err;
    ASSERT_EQ(std::system(command.c_str()), 0) << read_all(err);
    EXPECT_EQ(read_all(err), "") << "a build that goes well says nothing";
    std::string generated = read_all(out);
    EXPECT_EQ(rows_of(generated, 'A'), "    0x10, 0x11, 0x12, 0x13,");
    EXPECT_EQ(rows_of(generated, 'B'), "    0x20, 0x21, 0x22, 0x23,");
    // What the font lacks is still listed, in the generated file.
    EXPECT_NE(generated.find("// substitutions: "), std::string::npos);
    EXPECT_NE(generated.find("drawn as a box"), std::string::npos);
  }
}

// A font file is read as far as its header says it goes: what is no font, or more than its
// header's glyphs and table, is refused with a reason, and at once (a device reading on without
// end among them); a folder with the system's reason.
TEST(Fontgen, WhatIsNoFontIsRefusedAtOnceWithAReason) {
  const std::string dir = ::testing::TempDir();
  auto gz = [&](const std::string& name, const std::vector<uint8_t>& data) {
    std::string path = dir + name;
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, data.data(), static_cast<unsigned>(data.size()));
    gzclose(f);
    return path;
  };
  std::vector<uint8_t> huge = psf2(4);
  huge[16] = huge[17] = huge[18] = 0xFF;  // 16 million glyphs
  std::vector<uint8_t> padded = psf2(4);
  padded.resize(padded.size() + 3 * 256 + 1, 0xFF);  // past the room of three glyphs' table
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {dir, "Is a directory"},
      {"/dev/zero", "not a PSF font"},
      {dir + "no-such-font.psf.gz", "No such file or directory"},
      {gz("fontgen_huge.psf.gz", huge), "a header of 16777215 glyphs of 4 bytes, no console font"},
      {gz("fontgen_padded.psf.gz", padded), "longer than its header's glyphs and their Unicode table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string out = dir + "fontgen_refused.cpp", err = dir + "fontgen_refused.err";
    std::string command = "timeout 10 " + std::string(FONTGEN) + " " + out + " test_font=" + c.path + " 2>" + err;
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124: it did not end within 10 s";
    EXPECT_EQ(read_all(err), "fontgen: " + c.path + ": " + c.says + "\n");
  }
}

}  // namespace
