// Images from files into display memory: planar image files and PCX, into pages and off-screen
// layouts at every x mod 4, against a model of the whole display memory; bad files of every kind
// give their result and leave everything outside the image's rectangle as it was.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "image/image.h"
#include "palette/palette.h"
#include "tests/draw/draw_fixture.h"
#include "tests/image/image_files.h"
#include "tests/support/temp_folder.h"

namespace {

using drawtest::DrawTest;
using drawtest::Planes;
using imgtest::Bytes;
using imgtest::Picture;

class ImageTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    dir_ = mxtest::make_temp_folder("mx-image-test-");
    ASSERT_FALSE(dir_.empty()) << "no temporary folder in " << mxtest::temp_base();
  }
  void TearDown() override {
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink((dir_ + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(dir_.c_str());
  }
  std::string file(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(imgtest::write_file(path, bytes));
    return path;
  }

  // The model after a load of `p` at (x, y) of a layout of `width` pixels a line at `page`.
  static void place(Planes& want, const Picture& p, int x, int y, uint16_t page, int width) {
    for (int r = 0; r < p.height; ++r)
      for (int i = 0; i < p.width; ++i) want.pixel(page, uint16_t(width / 4), x + i, y + r) = p.at(i, r);
  }

  // Opens and reads, checking the result, the whole of display memory, the registers and the
  // cost: one Map Mask write per plane block (planar) or per plane per band (PCX), one store a
  // pixel.
  void check_load(const std::string& path, const Picture& p, int x, int y, uint16_t page, int width, int height) {
    SCOPED_TRACE(::testing::Message() << path << " " << p.width << " x " << p.height << " at (" << x << ", " << y << ") page "
                                      << page << " in a layout " << width << " wide");
    Planes want = snapshot();
    place(want, p, x, y, page, width);
    ImageFile image;
    ASSERT_EQ(mx_open_image(&image, path.c_str()), MX_IMAGE_OK);
    EXPECT_EQ(image.width, p.width);
    EXPECT_EQ(image.height, p.height);
    m().clear_port_log();
    const uint64_t stores = m().video_writes();
    ASSERT_EQ(mx_read_image(&image, int16_t(x), int16_t(y), page, uint16_t(width), uint16_t(height)), MX_IMAGE_OK);
    EXPECT_EQ(image.file, nullptr) << "closed after the read";
    ASSERT_TRUE(matches(want));
    ASSERT_TRUE(registers_at_rest());
    EXPECT_EQ(m().video_writes() - stores, uint64_t(p.width) * p.height);
    EXPECT_EQ(port_writes().size(), port_writes(0x3C5).size()) << "only Map Mask values";
    if (image.format == 1) {
      EXPECT_EQ(port_writes(0x3C5).size(), size_t(std::min(p.width, 4)));
    }
  }

  std::string dir_;
};

TEST_F(ImageTest, PlanarFilesLoadAtEveryPlaneAndWidth) {
  for (int w : {1, 2, 3, 4, 5, 7, 8, 13, 64, 301}) {
    const Picture p = imgtest::noise_picture(w, 7, uint32_t(w), 16);
    const std::string path = file("W" + std::to_string(w) + ".PLI", imgtest::planar_file(p));
    for (int x = 12; x < 16; ++x) check_load(path, p, x, 3 + x, x == 13 ? 16000 : 0, 320, 200);
  }
}

TEST_F(ImageTest, PcxFilesLoadAtEveryPlaneAndWidth) {
  for (int w : {1, 2, 3, 4, 5, 7, 8, 13, 64, 301, 320}) {
    const Picture p = imgtest::noise_picture(w, 9, uint32_t(w) + 99);
    const std::string path = file("W" + std::to_string(w) + ".PCX", imgtest::pcx_file(p));
    for (int x = 12; x < 16; ++x) check_load(path, p, x, 2 * x, 0, 336, 200);
  }
  // Lines padded beyond the image (with bytes that would show if they were drawn), many bands.
  const Picture tall = imgtest::noise_picture(50, 180, 5);
  check_load(file("PAD.PCX", imgtest::pcx_file(tall, 60, 0xEE)), tall, 1, 3, 0, 320, 200);
  // Lines longer than the band, which go out a band's length at a time, at every x mod 4.
  const Picture wide = imgtest::noise_picture(2100, 3, 6);
  for (int x = 0; x < 4; ++x) check_load(file("WIDE.PCX", imgtest::pcx_file(wide)), wide, x, 1, 0, 2104, 7);
}

// Both formats give the file's colours: 6-bit from the planar file, 8-bit ones shifted down from
// the PCX; the planar file's own first index and count.
TEST_F(ImageTest, PalettesComeWithTheImage) {
  const Picture p = imgtest::noise_picture(8, 2, 3, 40);
  ImageFile image;
  ASSERT_EQ(mx_open_image(&image, file("A.PLI", imgtest::planar_file(p, 200)).c_str()), MX_IMAGE_OK);
  EXPECT_EQ(image.palette_first, 200);
  EXPECT_EQ(image.palette_count, 40);
  EXPECT_EQ(Bytes(image.palette, image.palette + 120), p.palette);
  mx_close_image(&image);
  mx_close_image(&image);  // a second close does nothing
  EXPECT_EQ(mx_read_image(&image, 0, 0, 0, 320, 200), MX_IMAGE_NOT_OPEN);

  ASSERT_EQ(mx_open_image(&image, file("A.PCX", imgtest::pcx_file(p)).c_str()), MX_IMAGE_OK);
  EXPECT_EQ(image.palette_first, 0);
  EXPECT_EQ(image.palette_count, 256);
  EXPECT_EQ(Bytes(image.palette, image.palette + 120), p.palette);
  EXPECT_EQ(image.palette[120], 0);
  mx_close_image(&image);
}

// The way to the pages for an image stored off-screen: loaded in its own layout after the
// pages, then moved by the latch copy onto the hidden page and shown.
TEST_F(ImageTest, AFullScreenImageGoesOffScreenAndIsCopiedOntoAPage) {
  mx_set_triple_buffer(200);
  const Picture p = imgtest::noise_picture(320, 200, 77);
  Planes want = snapshot();
  place(want, p, 0, 0, display_state.free_offset, 320);
  ImageFile image;
  ASSERT_EQ(mx_open_image(&image, file("FULL.PCX", imgtest::pcx_file(p)).c_str()), MX_IMAGE_OK);
  ASSERT_EQ(mx_read_image(&image, 0, 0, display_state.free_offset, 320, 200), MX_IMAGE_OK);
  ASSERT_TRUE(matches(want));
  mx_copy_video_rect(0, 0, 320, 200, 0, 0, display_state.free_offset, display_state.hidden_page, 320, 320);
  mx_page_flip(0, 0);
  m().run_to_next_retrace_start();
  m().run_to_next_retrace_start();
  const sim::Frame& f = m().vga().last_frame();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(f.index_at(uint32_t(x), uint32_t(y)), p.at(x, y)) << x << ", " << y;
}

TEST_F(ImageTest, LoadingIntoThePageHandsBackThePalette) {
  const Picture p = imgtest::noise_picture(10, 4, 8, 20);
  uint8_t palette[768];
  std::memset(palette, 0xAB, sizeof palette);
  ASSERT_EQ(mx_load_image(file("B.PLI", imgtest::planar_file(p, 30)).c_str(), 5, 6, 0, palette), MX_IMAGE_OK);
  EXPECT_EQ(Bytes(palette + 90, palette + 150), p.palette);
  EXPECT_EQ(palette[89], 0xAB);
  EXPECT_EQ(palette[150], 0xAB);
  EXPECT_EQ(pixel(0, 5, 6), p.at(0, 0));
  EXPECT_EQ(pixel(0, 14, 9), p.at(9, 3));
  std::memset(palette, 0xAB, sizeof palette);
  EXPECT_EQ(mx_load_image(file("C.PLI", imgtest::planar_file(p, 30)).c_str(), 315, 6, 0, palette), MX_IMAGE_TOO_LARGE);
  EXPECT_EQ(palette[90], 0xAB) << "no colours from a load that failed";
}

// Each kind of bad file, of a 300 x 20 image. `lines` is the number of the image's lines that
// are written before the fault is found: a PCX is decoded in bands of three lines of 300 pixels,
// each written when it is complete; every other case touches no display memory and no port.
struct BadFile {
  const char* what;
  Bytes bytes;
  uint16_t result;
  int lines;
};

std::vector<BadFile> bad_files() {
  const Picture p = imgtest::noise_picture(300, 20, 4, 16);
  const Bytes planar = imgtest::planar_file(p), pcx = imgtest::pcx_file(p);
  std::vector<BadFile> v;
  auto with = [](Bytes b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
  };
  auto cut = [](Bytes b, size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  v.push_back({"an empty file", {}, MX_IMAGE_UNKNOWN_FORMAT, 0});
  v.push_back({"neither format", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, MX_IMAGE_UNKNOWN_FORMAT, 0});
  v.push_back({"planar: header cut short", Bytes(planar.begin(), planar.begin() + 10), MX_IMAGE_TRUNCATED, 0});
  v.push_back({"planar: version 2", with(planar, 4, 2), MX_IMAGE_UNKNOWN_FORMAT, 0});
  v.push_back({"planar: width 0", with(with(planar, 6, 0), 7, 0), MX_IMAGE_BAD_HEADER, 0});
  v.push_back({"planar: height 0", with(with(planar, 8, 0), 9, 0), MX_IMAGE_BAD_HEADER, 0});
  v.push_back({"planar: palette past entry 255", with(planar, 10, 250), MX_IMAGE_BAD_HEADER, 0});
  v.push_back({"planar: 257 colours", with(with(planar, 12, 1), 13, 1), MX_IMAGE_BAD_HEADER, 0});
  v.push_back({"planar: one pixel short", cut(planar, 1), MX_IMAGE_TRUNCATED, 0});
  v.push_back({"planar: wider than the file holds", with(planar, 7, 2), MX_IMAGE_TRUNCATED, 0});
  v.push_back({"pcx: version 3", with(pcx, 1, 3), MX_IMAGE_UNKNOWN_FORMAT, 0});
  v.push_back({"pcx: not run-length coded", with(pcx, 2, 0), MX_IMAGE_UNKNOWN_FORMAT, 0});
  v.push_back({"pcx: 4 bits a pixel", with(pcx, 3, 4), MX_IMAGE_UNKNOWN_FORMAT, 0});
  v.push_back({"pcx: three planes", with(pcx, 65, 3), MX_IMAGE_UNKNOWN_FORMAT, 0});
  v.push_back({"pcx: lines shorter than the image", with(with(pcx, 66, 20), 67, 1), MX_IMAGE_BAD_HEADER, 0});
  v.push_back({"pcx: right edge left of the left", with(with(pcx, 4, 0), 5, 2), MX_IMAGE_BAD_HEADER, 0});
  v.push_back({"pcx: no palette marker", with(pcx, pcx.size() - 769, 0x0B), MX_IMAGE_UNKNOWN_FORMAT, 0});
  v.push_back({"pcx: shorter than header and palette", Bytes(pcx.begin(), pcx.begin() + 600), MX_IMAGE_TRUNCATED, 0});
  v.push_back({"pcx: header cut short", Bytes(pcx.begin(), pcx.begin() + 100), MX_IMAGE_TRUNCATED, 0});
  // Pixel data missing: the palette moves up and the last lines run out.
  Bytes short_data(pcx.begin(), pcx.begin() + 128 + 60);
  short_data.insert(short_data.end(), pcx.end() - 769, pcx.end());
  v.push_back({"pcx: pixel data cut short", short_data, MX_IMAGE_TRUNCATED, 0});
  // The last code of the first line made a run of 63: past the end of the line.
  auto break_line = [](Bytes b, int line) {
    size_t at = 128, last = 0;
    for (int l = 0; l <= line; ++l)
      for (int n = 0; n < 300;) {
        last = at;
        n += (b[at] & 0xC0) == 0xC0 ? b[at] & 0x3F : 1;
        at += (b[at] & 0xC0) == 0xC0 ? 2 : 1;
      }
    if ((b[last] & 0xC0) != 0xC0) b.insert(b.begin() + long(last) + 1, b[last]);  // a literal becomes a run's value
    b[last] = 0xC0 | 63;
    return b;
  };
  v.push_back({"pcx: a run past the end of its line", break_line(imgtest::pcx_file(p, 300), 0), MX_IMAGE_BAD_RUN, 0});
  // On the last line: the bands of three lines before it are written already.
  v.push_back({"pcx: a run past the end of the last line", break_line(imgtest::pcx_file(p, 300), 19), MX_IMAGE_BAD_RUN, 18});
  return v;
}

TEST_F(ImageTest, BadFilesGiveTheirResultAndLeaveTheRestUntouched) {
  const Picture p = imgtest::noise_picture(300, 20, 4, 16);
  for (const BadFile& b : bad_files()) {
    SCOPED_TRACE(b.what);
    Planes want = snapshot();
    Picture written = p;
    written.height = b.lines;
    place(want, written, 9, 13, 0, 320);
    const std::string path = file("BAD", b.bytes);
    m().clear_port_log();
    ImageFile image;
    uint16_t result = mx_open_image(&image, path.c_str());
    if (result == MX_IMAGE_OK) result = mx_read_image(&image, 9, 13, 0, 320, 200);
    EXPECT_EQ(result, b.result);
    EXPECT_EQ(image.file, nullptr) << "the file is closed";
    ASSERT_TRUE(matches(want));
    if (b.lines == 0) {
      EXPECT_TRUE(m().port_log().empty());
    }
    ASSERT_TRUE(registers_at_rest());
  }
}

TEST_F(ImageTest, ImagesLargerThanTheTargetAreRefusedBeforeAnythingIsWritten) {
  const Picture p = imgtest::noise_picture(24, 10, 6, 16);
  const std::string planar = file("T.PLI", imgtest::planar_file(p)), pcx = file("T.PCX", imgtest::pcx_file(p));
  struct Target {
    int x, y;
    uint16_t page;
    int width, height;
  };
  const Target targets[] = {
      {297, 0, 0, 320, 200},     // one pixel past the right edge
      {0, 191, 0, 320, 200},     // one line past the bottom
      {-1, 0, 0, 320, 200},      {0, -1, 0, 320, 200},
      {0, 0, 0, 20, 200},        // a layout narrower than the image
      {0, 0, 65500, 24, 100},    // past the end of the plane
      {0, 0, 0, 3, 200},         // a layout of no whole column
  };
  for (const std::string& path : {planar, pcx}) {
    for (const Target& t : targets) {
      SCOPED_TRACE(::testing::Message() << path << " at (" << t.x << ", " << t.y << ") page " << t.page << " in " << t.width << " x "
                                        << t.height);
      const Planes before = snapshot();
      m().clear_port_log();
      ImageFile image;
      ASSERT_EQ(mx_open_image(&image, path.c_str()), MX_IMAGE_OK);
      EXPECT_EQ(mx_read_image(&image, int16_t(t.x), int16_t(t.y), t.page, uint16_t(t.width), uint16_t(t.height)), MX_IMAGE_TOO_LARGE);
      EXPECT_EQ(image.file, nullptr);
      EXPECT_TRUE(matches(before));
      EXPECT_TRUE(m().port_log().empty());
    }
    // Exactly fitting is fine: the right and bottom edges, and the last byte of the plane.
    check_load(path, p, 296, 190, 0, 320, 200);
    check_load(path, p, 0, 0, uint16_t(65536 - 6 * 10), 24, 10);
  }
  ImageFile image;
  EXPECT_EQ(mx_open_image(&image, (dir_ + "/NO-SUCH.PCX").c_str()), MX_IMAGE_CANNOT_OPEN);
  EXPECT_EQ(image.file, nullptr);
}

}  // namespace

namespace {

// Every result has a reason of its own to print; a number that is no result says so.
TEST(ImageErrorText, EveryResultHasItsOwnLine) {
  const uint16_t results[] = {MX_IMAGE_OK,     MX_IMAGE_CANNOT_OPEN, MX_IMAGE_UNKNOWN_FORMAT, MX_IMAGE_BAD_HEADER,
                              MX_IMAGE_TRUNCATED, MX_IMAGE_TOO_LARGE, MX_IMAGE_BAD_RUN,       MX_IMAGE_NOT_OPEN};
  const std::string unknown = mx_image_error_text(8);
  std::set<std::string> seen;
  for (uint16_t r : results) {
    ASSERT_NE(mx_image_error_text(r), nullptr) << r;
    const std::string text = mx_image_error_text(r);
    EXPECT_FALSE(text.empty()) << r;
    EXPECT_EQ(text.find('\n'), std::string::npos) << r;
    EXPECT_NE(text, unknown) << r;
    EXPECT_TRUE(seen.insert(text).second) << r << ": \"" << text << "\" twice";
  }
  EXPECT_EQ(mx_image_error_text(0xFFFF), unknown);
  EXPECT_EQ(std::string(mx_image_error_text(MX_IMAGE_CANNOT_OPEN)), "the file does not exist or cannot be read");
}

}  // namespace
