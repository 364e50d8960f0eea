// The build's font converter on a small console font of its own: glyphs found by their Unicode
// value and read at the header's glyph size, and nothing said on a build that goes well.
#include <gtest/gtest.h>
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

}  // namespace
