// mximg as a user runs it: PNGs of each kind in, planar image files and C source out, and the
// pictures a program shows from them held against the PNG's own pixels on the virtual PC.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw/draw.h"
#include "image/image.h"
#include "palette/palette.h"
#include "platform/sim/vga_dac.h"
#include "sunset_image.h"  // written by mximg from data/sunset.png at build time
#include "tests/host/child_process.h"
#include "tests/host/image_files.h"
#include "tests/support/sim_fixture.h"

namespace {

using hosttest::Image;
using hosttest::TempDir;

// 8 bits to the nearest 6-bit level, and back as the DAC shows it.
uint32_t shown(uint32_t rgb) {
  // Adding 127 before the division rounds to the nearest level: 128 gives 8191 / 255 = 32, and 255
  // gives 63. The way back is the simulator's own to8, so that expected and shown colours widen
  // alike.
  auto c = [](uint32_t v) { return uint32_t(sim::VgaDac::to8(uint8_t((v * 63 + 127) / 255))); };
  return c(rgb >> 16 & 0xFF) << 16 | c(rgb >> 8 & 0xFF) << 8 | c(rgb & 0xFF);
}

// Colours come as alpha, red, green, blue from the top byte down, and are laid out as the R, G, B,
// A bytes that PNG_FORMAT_RGBA wants. The row stride of 0 tells libpng that the lines are packed.
bool write_rgba_png(const std::string& path, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> bytes;
  for (uint32_t c : argb) bytes.insert(bytes.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&img, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

// The indices go to libpng as they are, with the palette as its colour map, so a test can later
// hold the tool's output against the very numbers it wrote. The top byte of a palette entry is not
// used.
bool write_indexed_png(const std::string& path, uint32_t w, uint32_t h, const std::vector<uint8_t>& indices,
                       const std::vector<uint32_t>& palette) {
  std::vector<uint8_t> map;
  for (uint32_t c : palette) map.insert(map.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGB_COLORMAP;
  img.colormap_entries = uint32_t(palette.size());
  return png_image_write_to_file(&img, path.c_str(), 0, indices.data(), 0, map.data()) != 0;
}

void put32(std::string& s, uint32_t v) {
  for (int shift : {24, 16, 8, 0}) s.push_back(static_cast<char>(v >> shift));
}

void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A small, well-formed PNG whose header says `w` x `h` pixels of 8-bit indices (with a palette of
// two colours) or RGBA, its pixel data a few bytes: what it asks for is all in its header.
bool write_png_header_only(const std::string& path, uint32_t w, uint32_t h, bool indexed) {
  std::string png = "\x89PNG\r\n\x1a\n", ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  ihdr += std::string{8, static_cast<char>(indexed ? 3 : 6), 0, 0, 0};
  chunk(png, "IHDR", ihdr);
  if (indexed) chunk(png, "PLTE", std::string("\x10\x20\x30\xF0\xE0\xD0", 6));
  const std::string row(16, '\0');
  uLongf packed_size = compressBound(row.size());
  std::string packed(packed_size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(row.data()), row.size());
  chunk(png, "IDAT", packed.substr(0, packed_size));
  chunk(png, "IEND", "");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && ok;
}

// Each test writes or names a PNG, runs the tool on it as a child process, then loads the result
// on the simulated machine and compares the frame with the PNG. SetUp puts the machine into the
// 320-pixel mode first, since loading and showing both work on its pages.
class MximgTest : public mxtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_NE(mx_set_mode(0, 320), -1);
  }

  hosttest::RunResult mximg(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {MXIMG};
    argv.insert(argv.end(), args.begin(), args.end());
    return hosttest::run(argv, io_.path(), std::chrono::seconds(30));
  }

  // What the monitor shows after the program loaded the file at (x, y) and its colours.
  const sim::Frame& load_and_show(const std::string& path, int x, int y) {
    // Starts as zeros, because the load fills in only the entries the file has, at their own
    // places. All 256 can then be put from entry 0, with the rest black.
    uint8_t palette[768] = {};
    EXPECT_EQ(mx_load_image(path.c_str(), int16_t(x), int16_t(y), 0, palette), MX_IMAGE_OK) << path;
    mx_put_palette_raw(palette, 256, 0);
    // Two retraces, since the first may end a frame that was begun before the pixels and the
    // palette were in place; the second ends one shown wholly with them.
    m().run_to_next_retrace_start();
    m().run_to_next_retrace_start();
    return m().vga().last_frame();
  }

  // Every pixel of the PNG is on the frame at (x, y) as the DAC shows its colour, and within two
  // levels of the PNG's own 8-bit colour.
  void expect_shows(const sim::Frame& f, const Image& png, int x, int y) {
    for (uint32_t r = 0; r < png.height; ++r)
      for (uint32_t i = 0; i < png.width; ++i) {
        const uint32_t got = f.rgb_at(x + i, y + r) & 0xFFFFFF, want = png.at(i, r);
        ASSERT_EQ(got, shown(want)) << "pixel (" << i << ", " << r << ")";
        // The check above leans on shown() and so on the simulator's own widening; this one holds
        // the frame to the PNG directly. 6-bit levels lie about four 8-bit steps apart, so
        // rounding to the nearest stays within two, where cutting off the low bits could be three
        // away.
        for (int s : {0, 8, 16}) ASSERT_LE(std::abs(int(got >> s & 0xFF) - int(want >> s & 0xFF)), 2);
      }
  }

  Image read(const std::string& path) {
    Image img;
    std::string error;
    EXPECT_TRUE(hosttest::read_png(path, img, error)) << error;
    return img;
  }

  // Two folders, so that the captured output of the runs does not turn up when the last test lists
  // dir_.
  TempDir dir_, io_;  // the files; the runs' standard output and error
};

// Its 16 colours numbered from 0, or from another entry so that they share the palette.
TEST_F(MximgTest, AnRgbPictureOfFewColoursIsShownExactly) {
  const Image png = read(SUNSET_PNG);
  // 240 is the highest start at which 16 colours still fit, as they end at entry 255. For 0 the
  // option is left out, which tests the default too.
  for (int first : {0, 176, 240}) {
    SCOPED_TRACE(first);
    const std::string out = dir_ / "SUNSET.PLI";
    const auto r = mximg(first == 0 ? std::vector<std::string>{SUNSET_PNG, out}
                                    : std::vector<std::string>{"--first", std::to_string(first), SUNSET_PNG, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    ImageFile image;
    ASSERT_EQ(mx_open_image(&image, out.c_str()), MX_IMAGE_OK);
    EXPECT_EQ(image.palette_first, first);
    EXPECT_EQ(image.palette_count, 16);
    mx_close_image(&image);
    // Four neighbouring positions take in every x mod 4, so each column of the picture falls on
    // each of the four planes once.
    for (int x : {100, 101, 102, 103}) {
      const sim::Frame& f = load_and_show(out, x, 40);
      expect_shows(f, png, x, 40);
      for (int y = 0; y < 32; ++y)
        for (int i = 0; i < 48; ++i) ASSERT_GE(f.index_at(uint32_t(x + i), uint32_t(40 + y)), first);
    }
  }
}

TEST_F(MximgTest, AnIndexedPictureKeepsItsIndicesAndPalette) {
  std::vector<uint32_t> palette;
  // Blue falls by one from entry to entry, so the 200 colours all differ and a swapped pair cannot
  // go unseen.
  for (int i = 0; i < 200; ++i) palette.push_back(uint32_t((i * 37 % 256) << 16 | (i * 91 % 256) << 8 | (255 - i)));
  std::vector<uint8_t> indices;
  // A width of 37 is no multiple of four: the first plane holds 10 columns and the others 9, so
  // the plane blocks differ in length.
  for (int i = 0; i < 37 * 23; ++i) indices.push_back(uint8_t((i * 7 + i / 37) % 200));
  ASSERT_TRUE(write_indexed_png(dir_ / "in.png", 37, 23, indices, palette));
  const auto r = mximg({dir_ / "in.png", dir_ / "OUT.PLI"});
  ASSERT_EQ(r.status, 0) << r.err;
  const sim::Frame& f = load_and_show(dir_ / "OUT.PLI", 7, 9);
  // Indices are compared as well as colours, because a file with its palette reordered and its
  // pixels renumbered to match would look the same on the screen.
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(f.index_at(uint32_t(7 + x), uint32_t(9 + y)), indices[size_t(y) * 37 + x]);
  expect_shows(f, read(dir_ / "in.png"), 7, 9);
}

// Many colours: at most the number asked for, each pixel the nearest of them, and close to the
// original on the whole.
TEST_F(MximgTest, APictureOfManyColoursIsQuantisedToTheNearestOfAtMostN) {
  std::vector<uint32_t> argb;
  // Red follows x and green follows y, so all 4096 pixels have colours of their own, far more than
  // the largest palette asked for.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) argb.push_back(0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | uint32_t((x + y) * 2));
  ASSERT_TRUE(write_rgba_png(dir_ / "many.png", 64, 64, argb));
  for (int n : {256, 16, 2}) {
    SCOPED_TRACE(n);
    const auto r = mximg({"--colours", std::to_string(n), dir_ / "many.png", dir_ / "MANY.PLI"});
    ASSERT_EQ(r.status, 0) << r.err;
    ImageFile image;
    ASSERT_EQ(mx_open_image(&image, (dir_ / "MANY.PLI").c_str()), MX_IMAGE_OK);
    EXPECT_LE(image.palette_count, n);
    // The count and the colours are read from `image` again below, after this close, so the close
    // has to leave them in place.
    mx_close_image(&image);
    const sim::Frame& f = load_and_show(dir_ / "MANY.PLI", 0, 0);
    double error = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint8_t k = f.index_at(uint32_t(x), uint32_t(y));
        ASSERT_LT(k, image.palette_count);
        // Squared distance between the pixel's colour, rounded to 6-bit levels, and a palette
        // entry. A red of 252 becomes level 62; against an entry of 60 it adds 4 to the sum.
        auto d = [&](const uint8_t* c) {
          const uint32_t want = argb[size_t(y) * 64 + x];
          int s = 0;
          for (int a = 0; a < 3; ++a) {
            const int v = int((want >> (16 - 8 * a) & 0xFF) * 63 + 127) / 255 - c[a];
            s += v * v;
          }
          return s;
        };
        // Ties pass: when two entries are equally near, the tool may take either.
        for (int j = 0; j < image.palette_count; ++j) ASSERT_LE(d(&image.palette[3 * k]), d(&image.palette[3 * j])) << "not the nearest";
        error += std::sqrt(double(d(&image.palette[3 * k])));
      }
    error /= 64 * 64;
    EXPECT_LT(error, n == 256 ? 2.0 : n == 16 ? 8.0 : 30.0) << "mean distance in 6-bit levels";
  }
}

TEST_F(MximgTest, PixelsAreMappedToAGivenPalette) {
  // The palette of an indexed PNG: eight greys; the picture a ramp that falls between them.
  std::vector<uint32_t> greys;
  // The greys are 0, 36, 72 and so on up to 252; the factor copies the value into all three
  // channels.
  for (int i = 0; i < 8; ++i) greys.push_back(uint32_t(i * 36) * 0x010101u);
  ASSERT_TRUE(write_indexed_png(dir_ / "greys.png", 8, 1, {0, 1, 2, 3, 4, 5, 6, 7}, greys));
  std::vector<uint32_t> ramp;
  for (int x = 0; x < 256; ++x) ramp.push_back(0xFF000000u | uint32_t(x) * 0x010101u);
  ASSERT_TRUE(write_rgba_png(dir_ / "ramp.png", 256, 1, ramp));
  const auto r = mximg({"--palette", dir_ / "greys.png", dir_ / "ramp.png", dir_ / "RAMP.PLI"});
  ASSERT_EQ(r.status, 0) << r.err;
  const sim::Frame& f = load_and_show(dir_ / "RAMP.PLI", 0, 0);
  for (int x = 0; x < 256; ++x) {
    // Nearness is judged in 6-bit levels. Grey 36 is level 9, so x = 18, at level 4, belongs to
    // grey 0 (4 away against 5), while x = 20, at level 5, belongs to grey 36 (4 against 5).
    const int level = (x * 63 + 127) / 255;
    const uint8_t k = f.index_at(uint32_t(x), 0);
    ASSERT_LT(k, 8);
    for (int j = 0; j < 8; ++j) {
      const int gk = (int(greys[k] & 0xFF) * 63 + 127) / 255, gj = (int(greys[j] & 0xFF) * 63 + 127) / 255;
      ASSERT_LE(std::abs(level - gk), std::abs(level - gj)) << "x " << x;
    }
  }
  // The same through a planar image file's palette.
  ASSERT_EQ(mximg({"--palette", dir_ / "RAMP.PLI", dir_ / "ramp.png", dir_ / "AGAIN.PLI"}).status, 0);
  // The files are compared whole, so the header, the palette and every index must come out the
  // same whether the palette was given as 8-bit PNG colours or as the planar file's 6-bit ones.
  EXPECT_EQ(hosttest::read_file(dir_ / "AGAIN.PLI"), hosttest::read_file(dir_ / "RAMP.PLI"));
}

// Alpha below 128 becomes colour 0, kept for those pixels alone: a masked put leaves them. With
// the colours numbered from another entry, colour 0 is still theirs.
TEST_F(MximgTest, TransparentPixelsBecomeColourZero) {
  std::vector<uint32_t> argb;
  // The transparent pixels hold a red that no opaque pixel has, so a tool that counted it would
  // give one colour too many. The opaque ones are eight blues, 0 to 224 in steps of 32, the first
  // of them black.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) argb.push_back((x + y) % 3 == 0 ? 0x00FF0000u : 0xFF000000u | uint32_t(y) << 5);  // black too
  ASSERT_TRUE(write_rgba_png(dir_ / "holes.png", 12, 8, argb));
  // From 255 one colour is left for the opaque pixels, and colour 0 stays the transparent ones'.
  const struct {
    int first, colours;
  } cases[] = {{0, 9}, {100, 8}, {255, 1}};
  for (const auto [first, colours] : cases) {
    SCOPED_TRACE(first);
    ASSERT_EQ(mximg({"--first", std::to_string(first), dir_ / "holes.png", dir_ / "HOLES.PLI"}).status, 0);
    ImageFile image;
    ASSERT_EQ(mx_open_image(&image, (dir_ / "HOLES.PLI").c_str()), MX_IMAGE_OK);
    EXPECT_EQ(image.palette_first, first);
    EXPECT_EQ(image.palette_count, colours) << "eight opaque colours (or what room is left), and colour 0 kept when they start at 0";
    ASSERT_EQ(mx_read_image(&image, 0, 0, 0, 320, 200), MX_IMAGE_OK);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) {
        // Read straight from display memory, at 80 bytes a line for 320 pixels, so no palette and
        // no frame are needed. The lower bound for opaque pixels is 1 when the colours start at 0,
        // and otherwise the first entry itself.
        const uint8_t k = m().vga().page_pixel(0, 80, x, y);
        if ((x + y) % 3 == 0)
          ASSERT_EQ(k, 0);
        else
          ASSERT_GE(k, std::max(first, 1)) << "an opaque pixel, black ones too, is not colour 0";
      }
  }
}

// The C source written at build time, compiled into this test: a PlanarBitmap and its palette.
TEST_F(MximgTest, CSourceHoldsABitmapAndPaletteThatShowThePicture) {
  // The generated header gives the bitmap as plain data, hence the cast. Its width counts columns
  // of four pixels: 12 stands for the 48 pixels of the picture.
  const PlanarBitmap* b = reinterpret_cast<const PlanarBitmap*>(sunset);
  EXPECT_EQ(b->width, 12);
  EXPECT_EQ(b->height, 32);
  EXPECT_EQ(sunset_first, 0);
  mx_put_bitmap(50, 60, 0, b);
  mx_put_palette_raw(sunset_palette, sunset_colours, sunset_first);
  m().run_to_next_retrace_start();
  m().run_to_next_retrace_start();
  expect_shows(m().vga().last_frame(), read(SUNSET_PNG), 50, 60);
}

TEST_F(MximgTest, WrongInputsAndOptionsAreToldClearly) {
  hosttest::run({"sh", "-c", "printf 'not a picture' > bad.png; head -c 100 " + std::string(SUNSET_PNG) + " > cut.png"}, io_.path(),
                std::chrono::seconds(10), {dir_.path(), {}});
  std::vector<uint32_t> wide(1021, 0xFF102030u);
  ASSERT_TRUE(write_rgba_png(dir_ / "wide.png", 1021, 1, wide));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{dir_ / "none.png", dir_ / "X.PLI"}, 1, "none.png: No such file or directory"},
      {{dir_ / "bad.png", dir_ / "X.PLI"}, 1, "bad.png: not a PNG file"},
      {{dir_ / "cut.png", dir_ / "X.PLI"}, 1, "cut.png: damaged PNG file"},
      {{dir_ / "wide.png", dir_ / "x.c"}, 1, "1021 x 1 pixels do not fit a PlanarBitmap"},
      {{"--palette", dir_ / "bad.png", SUNSET_PNG, dir_ / "X.PLI"}, 1, "bad.png: neither an indexed PNG nor a planar image file"},
      {{"--palette", SUNSET_PNG, SUNSET_PNG, dir_ / "X.PLI"}, 1, "a PNG without a palette"},
      {{SUNSET_PNG, dir_ / "no-such-folder/X.PLI"}, 1, "No such file or directory"},
      {{"--colours", "0", SUNSET_PNG, dir_ / "X.PLI"}, 2, "--colours wants a number from 1 to 256"},
      {{"--colours", "257", SUNSET_PNG, dir_ / "X.PLI"}, 2, "--colours wants a number from 1 to 256"},
      {{"--colours", "12x", SUNSET_PNG, dir_ / "X.PLI"}, 2, "--colours wants a number from 1 to 256"},
      {{"--colours", "4", "--palette", SUNSET_PNG, SUNSET_PNG, dir_ / "X.PLI"}, 2, "do not go together"},
      {{"--first", "3", "--palette", SUNSET_PNG, SUNSET_PNG, dir_ / "X.PLI"}, 2, "--palette and --first do not go together"},
      {{"--first", "256", SUNSET_PNG, dir_ / "X.PLI"}, 2, "--first wants a palette entry from 0 to 255"},
      {{"--name", "9lives", SUNSET_PNG, dir_ / "x.c"}, 2, "--name wants a C identifier"},
      {{"--frobnicate", SUNSET_PNG, dir_ / "X.PLI"}, 2, "unknown option '--frobnicate'"},
      {{"--version=2", SUNSET_PNG, dir_ / "X.PLI"}, 2, "--version takes no value"},
      {{SUNSET_PNG, dir_ / "X.PLI", "--colours"}, 2, "--colours needs a value"},
      {{SUNSET_PNG}, 2, "wants an input PNG and an output file"},
      {{"--sheet", "0x16", SUNSET_PNG, dir_ / "x.c"}, 2, "--sheet wants WxH"},
      {{"--sheet", "16x16x", SUNSET_PNG, dir_ / "x.c"}, 2, "--sheet wants WxH"},
      {{"--sheet", "1017x8", SUNSET_PNG, dir_ / "x.c"}, 2, "--sheet wants WxH"},
      {{"--sheet", "16x16", SUNSET_PNG, dir_ / "X.PLI"}, 2, "write C source"},
      {{"--frames", "2", SUNSET_PNG, dir_ / "x.c"}, 2, "--frames wants --sheet"},
      {{"--sheet", "8x8", "--frames", "0", SUNSET_PNG, dir_ / "x.c"}, 2, "--frames wants a number from 1 to 255"},
      {{"--phases", "3", SUNSET_PNG, dir_ / "x.c"}, 2, "--phases wants 1 or 4"},
      {{"--sheet", "64x16", SUNSET_PNG, dir_ / "x.c"}, 1, "hold no cell of 64 x 16"},
      {{"--sheet", "16x16", "--frames", "7", SUNSET_PNG, dir_ / "x.c"}, 1, "7 frames asked for, 6 cells there"},
  };
  for (const Case& c : cases) {
    const auto r = mximg(c.args);
    SCOPED_TRACE(c.says);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("mximg: "), std::string::npos);
    if (c.status == 2) {  // a mistake on the command line: one line, and where to look
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      EXPECT_NE(r.err.find(" (try mximg --help)"), std::string::npos) << r.err;
    }
  }
  EXPECT_EQ(hosttest::list_dir(dir_.path()), (std::vector<std::string>{"bad.png", "cut.png", "wide.png"}))
      << "no output written, none left half-written";
  const auto help = mximg({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: mximg"), std::string::npos);
}

// A picture larger than the output can take is refused from its header: the tool makes no room
// for its pixels first (40,000 x 40,000 would take 6.4 GB, 1,000,000 x 1,000,000 more than any
// machine has). The same for a palette file, of which only the palette is read.
TEST_F(MximgTest, PicturesTooLargeForTheOutputAreRefusedFromTheirHeader) {
  struct Case {
    uint32_t w, h;
    bool indexed;
    const char* output;
    const char* says;
  };
  const Case cases[] = {
      {1000000, 1000000, false, "X.PLI", "1000000 x 1000000 pixels do not fit display memory"},
      {40000, 40000, true, "X.PLI", "40000 x 40000 pixels do not fit display memory"},
      {513, 512, false, "X.PLI", "513 x 512 pixels do not fit display memory"},  // 129 bytes a plane line
      {65533, 1, true, "X.PLI", "65533 x 1 pixels do not fit display memory"},   // no layout is that wide
      {6000, 6000, false, "x.c", "6000 x 6000 pixels do not fit a PlanarBitmap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string input = dir_ / "big.png";
    ASSERT_TRUE(write_png_header_only(input, c.w, c.h, c.indexed));
    const auto r = mximg({input, dir_ / c.output});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.rfind("mximg: " + input + ": " + c.says, 0), 0u) << r.err;
    EXPECT_LT(r.peak_kib, 100 * 1024) << "KiB resident";
  }
  // The largest that fits: 512 x 512 is 128 bytes a plane line, 65,536 a plane.
  std::vector<uint8_t> indices(512 * 512);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 3);
  ASSERT_TRUE(write_indexed_png(dir_ / "fits.png", 512, 512, indices, {0x000000, 0xFF0000, 0x00FF00}));
  const auto fits = mximg({dir_ / "fits.png", dir_ / "FITS.PLI"});
  EXPECT_EQ(fits.status, 0) << fits.err;
  ImageFile image;
  ASSERT_EQ(mx_open_image(&image, (dir_ / "FITS.PLI").c_str()), MX_IMAGE_OK);
  EXPECT_EQ(mx_read_image(&image, 0, 0, 0, 512, 512), MX_IMAGE_OK) << "display memory takes it whole";

  ASSERT_TRUE(write_png_header_only(dir_ / "palette.png", 40000, 40000, true));
  const auto palette = mximg({"--palette", dir_ / "palette.png", SUNSET_PNG, dir_ / "MAPPED.PLI"});
  EXPECT_EQ(palette.status, 0) << palette.err;
  EXPECT_LT(palette.peak_kib, 100 * 1024) << "KiB resident";
}

// A picture larger than every mode's screen is written with a warning; C source whose picture
// data would leave a tiny-model DOS program no room is refused, saying what to do instead,
// unless --large asks for it.
TEST_F(MximgTest, SizesThatAProgramCannotUseAreWarnedOfOrRefused) {
  auto picture = [&](const std::string& name, uint32_t w, uint32_t h) {
    std::vector<uint8_t> indices(size_t(w) * h);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 2);
    EXPECT_TRUE(write_indexed_png(dir_ / name, w, h, indices, {0x000000, 0xFFFFFF}));
    return dir_ / name;
  };
  const std::string warning = "larger than the screen of any mode (at most 376 x 564)";
  struct Size {
    uint32_t w, h;
    bool warned;
  };
  for (const Size& size : {Size{400, 300, true}, Size{377, 10, true}, Size{10, 565, true}, Size{376, 564, false}}) {
    SCOPED_TRACE(::testing::Message() << size.w << " x " << size.h);
    const auto r = mximg({picture("wide.png", size.w, size.h), dir_ / "WIDE.PLI"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find(warning) != std::string::npos, size.warned) << r.err;
    ImageFile image;
    EXPECT_EQ(mx_open_image(&image, (dir_ / "WIDE.PLI").c_str()), MX_IMAGE_OK) << "written all the same";
    mx_close_image(&image);
  }

  // 2 + 180 x 182 bytes of bitmap and 6 of palette: 32,768, the most; a line more is refused.
  const auto fits = mximg({picture("edge.png", 180, 182), dir_ / "edge.c"});
  EXPECT_EQ(fits.status, 0) << fits.err;
  const auto over = mximg({picture("over.png", 180, 183), dir_ / "over.c"});
  EXPECT_EQ(over.status, 1);
  for (const char* says : {"32948 bytes of picture data, more than a tiny-model DOS program can hold", "NAME.PLI",
                           "mx_load_image", "--large"})
    EXPECT_NE(over.err.find(says), std::string::npos) << says << " in " << over.err;
  EXPECT_FALSE(hosttest::file_exists(dir_ / "over.c"));
  EXPECT_FALSE(hosttest::file_exists(dir_ / "over.h"));
  const auto sheet = mximg({"--sheet", "60x61", "--phases", "4", picture("sheet.png", 180, 61), dir_ / "sheet.c"});
  EXPECT_EQ(sheet.status, 1) << "3 frames at 4 phases: 3 x (4 x 2 + 4 x (15 + 16 + 16 + 16) x 61) + 6 bytes";
  EXPECT_NE(sheet.err.find("46146 bytes of picture data"), std::string::npos) << sheet.err;

  const auto forced = mximg({"--large", picture("full.png", 320, 200), dir_ / "full.c"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_TRUE(hosttest::file_exists(dir_ / "full.c"));
  const auto misplaced = mximg({"--large", picture("full.png", 320, 200), dir_ / "FULL.PLI"});
  EXPECT_EQ(misplaced.status, 2);
  EXPECT_NE(misplaced.err.find("--large is for C source"), std::string::npos) << misplaced.err;
}

}  // namespace
