// Planar bitmaps: capture, opaque and transparent puts, mirrored puts, against pixel models.
#include <gtest/gtest.h>

#include "tests/draw/draw_fixture.h"

namespace {

using drawtest::Bitmap;
using drawtest::DrawTest;
using drawtest::Planes;

// The reference put: bitmap pixel (bx, r) to page pixel (x + bx, y + r), or (x - bx, y + r)
// mirrored; the masked puts leave the page alone under colour 0.
void put_model(Planes& p, uint16_t page, uint16_t bpl, int x, int y, const Bitmap& b, bool masked, bool mirrored) {
  // Bounds come from the bitmap's own header. A mirrored x - bx below zero still has a defined
  // place, because the model floors x / 4: pixel -1 is plane 3 of the byte before the line.
  for (int r = 0; r < b.h(); ++r)
    for (int bx = 0; bx < 4 * b.w(); ++bx) {
      uint8_t c = b.at(bx, r);
      if (masked && c == 0) continue;
      p.pixel(page, bpl, mirrored ? x - bx : x + bx, y + r) = c;
    }
}

// The two _off kinds go through the mirror routines with a zero flag, so they are expected to
// behave as the plain forward puts.
enum class Put { opaque, masked, opaque_mirror, masked_mirror, opaque_mirror_off, masked_mirror_off };

void put(Put kind, uint16_t x, uint16_t y, uint16_t page, Bitmap& b) {
  switch (kind) {
    case Put::opaque: mx_put_bitmap(x, y, page, b.get()); break;
    case Put::masked: mx_put_masked_bitmap(x, y, page, b.get()); break;
    case Put::opaque_mirror: mx_put_bitmap_mirror(x, y, page, b.get(), 1); break;
    // The flag is 8000h here and 1 for the opaque put: its low byte is zero, so a routine that
    // looked at that byte alone would draw forwards and fail the model.
    case Put::masked_mirror: mx_put_masked_bitmap_mirror(x, y, page, b.get(), 0x8000); break;
    case Put::opaque_mirror_off: mx_put_bitmap_mirror(x, y, page, b.get(), 0); break;
    case Put::masked_mirror_off: mx_put_masked_bitmap_mirror(x, y, page, b.get(), 0); break;
  }
}

bool is_masked(Put k) { return k == Put::masked || k == Put::masked_mirror || k == Put::masked_mirror_off; }
bool is_mirrored(Put k) { return k == Put::opaque_mirror || k == Put::masked_mirror; }

TEST_F(DrawTest, PutsMatchThePixelModel) {
  const Put kinds[] = {Put::opaque, Put::masked, Put::opaque_mirror, Put::masked_mirror, Put::opaque_mirror_off,
                       Put::masked_mirror_off};
  for (Put kind : kinds) {
    for (uint8_t w : {1, 2, 3, 4, 5, 8}) {
      Bitmap b = Bitmap::random(w, 5, w * 7 + 1);
      for (uint16_t x = 100; x < 108; ++x) {  // every x mod 4, twice
        for (uint16_t page : {uint16_t(0), uint16_t(16000)}) {
          // The model starts from display memory as it stands, since earlier puts of the loop are
          // still there. All four planes are compared afterwards, so a stray store anywhere fails.
          Planes want = snapshot();
          put_model(want, page, bpl(), x, 9, b, is_masked(kind), is_mirrored(kind));
          m().clear_port_log();
          put(kind, x, 9, page, b);
          SCOPED_TRACE(::testing::Message() << "kind " << int(kind) << " w " << int(w) << " x " << x << " page " << page);
          ASSERT_TRUE(matches(want));
          ASSERT_TRUE(registers_at_rest());
          // One Map Mask index write and one plane selector per block: 11h, 22h, 44h, 88h rotated.
          auto index = port_writes(0x3C4);
          ASSERT_EQ(index.size(), 1u);
          EXPECT_EQ(index[0].value, 0x02);
          std::vector<int> want_masks;
          for (int k = 0; k < 4; ++k) {
            // For x = 101 the forward planes are 1, 2, 3, 0 (masks 22h, 44h, 88h, 11h) and the
            // mirrored ones 1, 0, 3, 2 (22h, 11h, 88h, 44h). The & 3 also brings negative
            // differences back into 0..3.
            int plane = is_mirrored(kind) ? ((x & 3) - k) & 3 : ((x & 3) + k) & 3;
            want_masks.push_back(0x11 << plane);
          }
          EXPECT_EQ(data_port_values(), want_masks);
        }
      }
    }
  }
}

TEST_F(DrawTest, MirrorFlagZeroGivesTheForwardPutExactly) {
  Bitmap b = Bitmap::random(3, 4, 11);
  for (Put kind : {Put::opaque, Put::masked}) {
    scramble(5);
    m().clear_port_log();
    put(kind, 37, 20, 0, b);
    Planes forward = snapshot();
    auto forward_log = port_writes();
    // The same seed restores the same noise as before the first put; otherwise the pixels neither
    // put touches would differ.
    scramble(5);
    m().clear_port_log();
    put(kind == Put::opaque ? Put::opaque_mirror_off : Put::masked_mirror_off, 37, 20, 0, b);
    EXPECT_TRUE(matches(forward));
    auto log = port_writes();
    // The sizes must agree before the loop indexes both logs with one counter.
    ASSERT_EQ(log.size(), forward_log.size());
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].value, forward_log[i].value);
  }
}

TEST_F(DrawTest, MirroredPutAtX11CoversPixels0To11) {
  Bitmap b = Bitmap::random(3, 2, 3);
  // Starting at 2 keeps the width and height bytes. The 24 colour bytes become 2..25, all
  // different, so a swapped block, row or byte shows up.
  for (int i = 2; i < static_cast<int>(b.bytes.size()); ++i) b.bytes[i] = static_cast<uint8_t>(i);  // no zeros
  Planes before = snapshot();
  mx_put_bitmap_mirror(11, 40, 0, b.get(), 1);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(pixel(0, 11, 40 + r), b.at(0, r));
    EXPECT_EQ(pixel(0, 0, 40 + r), b.at(11, r));
    for (int bx = 0; bx < 12; ++bx) EXPECT_EQ(pixel(0, 11 - bx, 40 + r), b.at(bx, r));
    EXPECT_EQ(pixel(0, 12, 40 + r), before.pixel(0, 80, 12, 40 + r));
    EXPECT_EQ(pixel(0, 319, 39 + r), before.pixel(0, 80, 319, 39 + r));  // nothing spilt to the line above
  }
}

// Rows of 19 bytes a block, so that the stores go as whole 8-byte blocks and a tail: colour 0
// in every third column of each block, and in one whole block row of 8.
TEST_F(DrawTest, MaskedPutLeavesThePageUnderColourZero) {
  const int w = 19, h = 2;
  Bitmap b(w, h);
  auto colour = [](int bx, int r) {
    const int column = bx >> 2;
    // Columns 8 to 15 of row 1 are the second group of eight, all transparent. The column % 3
    // zeros fall in both groups and, at column 16, in the three-byte tail.
    if (column % 3 == 1 || (r == 1 && column >= 8 && column < 16)) return 0;
    // Colours run from 40h to 7Fh, so none is 0 by accident. Only bx = 55 would give the
    // background 77h, and its column 13 is already transparent.
    return 0x40 + (bx & 0x3F);
  };
  // The index follows the layout that at() reads: block, row, byte. Pixel bx = 5 of row 1 is block
  // 1, byte 1: 2 + 38 + 19 + 1 = 60.
  for (int r = 0; r < h; ++r)
    for (int bx = 0; bx < 4 * w; ++bx) b.bytes[2 + (bx & 3) * w * h + r * w + (bx >> 2)] = static_cast<uint8_t>(colour(bx, r));
  mx_fill_rect(60, 0, 60 + 4 * w, h, 0, 0x77);
  mx_put_masked_bitmap(60, 0, 0, b.get());
  for (int r = 0; r < h; ++r)
    for (int bx = 0; bx < 4 * w; ++bx)
      ASSERT_EQ(pixel(0, 60 + bx, r), colour(bx, r) != 0 ? colour(bx, r) : 0x77) << "bitmap pixel " << bx << ", " << r;
  // The opaque put over the same area must store the zeros as well, replacing the 77h that the
  // masked put left.
  mx_put_bitmap(60, 0, 0, b.get());
  for (int r = 0; r < h; ++r)
    for (int bx = 0; bx < 4 * w; ++bx) ASSERT_EQ(pixel(0, 60 + bx, r), colour(bx, r)) << "bitmap pixel " << bx << ", " << r;
}

TEST_F(DrawTest, PutOffThePageWrapsInsideThePlane) {
  Bitmap b = Bitmap::random(5, 6, 21);
  Planes want = snapshot();
  put_model(want, 0, bpl(), 306, 816, b, false, false);  // past the right end and past FFFFh
  mx_put_bitmap(306, 816, 0, b.get());
  EXPECT_TRUE(matches(want));
}

// The reference capture: block k, row r, byte j is page pixel (x + 4j + k, y + r).
void expect_capture(DrawTest* t, const Planes& page, uint16_t page_offset, uint16_t bpl, int x, int y, const Bitmap& b) {
  for (int r = 0; r < b.h(); ++r)
    for (int bx = 0; bx < 4 * b.w(); ++bx)
      ASSERT_EQ(b.at(bx, r), page.pixel(page_offset, bpl, x + bx, y + r)) << "bitmap pixel (" << bx << ", " << r << ")";
}

TEST_F(DrawTest, CaptureMatchesThePixelModel) {
  for (uint8_t w : {1, 2, 3, 4, 7}) {
    for (uint16_t x = 200; x < 208; ++x) {
      Bitmap b(1, 1);
      // The header is filled with EEh too, so the size checks below pass only if the capture
      // writes width and height itself.
      b.bytes.assign(2 + 4u * w * 3, 0xEE);
      Planes page = snapshot();
      m().clear_port_log();
      mx_get_bitmap(x, 17, w, 3, 16000, b.get());
      EXPECT_EQ(b.w(), w);
      EXPECT_EQ(b.h(), 3);
      expect_capture(this, page, 16000, bpl(), x, 17, b);
      EXPECT_TRUE(matches(page));  // capturing changes nothing
      // Read Map Select once, then the plane of each block: (x + k) mod 4.
      auto w3ce = port_writes(0x3CE);
      ASSERT_EQ(w3ce.size(), 1u);
      EXPECT_EQ(w3ce[0].value, 0x04);
      std::vector<int> planes;
      for (const auto& a : port_writes(0x3CF)) planes.push_back(a.value);
      // Read Map Select takes a plane number, not a bit mask as Map Mask does: x = 203 gives 3, 0,
      // 1, 2.
      EXPECT_EQ(planes, (std::vector<int>{x & 3, (x + 1) & 3, (x + 2) & 3, (x + 3) & 3}));
      EXPECT_TRUE(registers_at_rest());
    }
  }
}

TEST_F(DrawTest, CaptureOfThreeColumnsByTwoLines) {
  // Two header bytes, 4 blocks of 3 x 2 bytes, then 8 guard bytes from index 26 on.
  std::vector<uint8_t> buf(2 + 24 + 8, 0xEE);
  Planes page = snapshot();
  mx_get_bitmap(5, 3, 3, 2, 0, reinterpret_cast<PlanarBitmap*>(buf.data()));
  EXPECT_EQ(buf[0], 3);
  EXPECT_EQ(buf[1], 2);
  EXPECT_EQ(buf[2 + 6 * 1 + 0], page.pixel(0, 80, 6, 3));           // block 1, row 0, byte 0
  // Index 25 is the last byte of the bitmap; its pixel is x = 5 + 4 * 2 + 3 = 16.
  EXPECT_EQ(buf[2 + 6 * 3 + 3 * 1 + 2], page.pixel(0, 80, 16, 4));  // block 3, row 1, byte 2
  for (size_t i = 26; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xEE) << "written past the bitmap at " << i;
}

TEST_F(DrawTest, CaptureUsesOnlyTheLowBytesOfWidthAndHeight) {
  Bitmap a(3, 4), b(3, 4);
  mx_get_bitmap(41, 7, 3, 4, 0, a.get());
  mx_get_bitmap(41, 7, 0x1203, 0xFF04, 0, b.get());
  EXPECT_EQ(a.bytes, b.bytes);
}

TEST_F(DrawTest, CaptureThenPutRoundTripsForEveryPairOfPlanePhases) {
  for (uint16_t from = 0; from < 4; ++from) {
    for (uint16_t to = 0; to < 4; ++to) {
      for (uint8_t w : {2, 3}) {
        scramble(from * 4 + to);
        Planes page = snapshot();
        Bitmap b(w, 6);
        mx_get_bitmap(static_cast<uint16_t>(20 + from), 30, w, 6, 0, b.get());
        // With from = 3 and to = 0, block 0 is read from plane 3 and written to plane 0, so the
        // blocks must carry no plane of their own.
        mx_put_bitmap(static_cast<uint16_t>(120 + to), 50, 32000, b.get());
        for (int r = 0; r < 6; ++r)
          for (int bx = 0; bx < 4 * w; ++bx)
            ASSERT_EQ(pixel(32000, 120 + to + bx, 50 + r), page.pixel(0, 80, 20 + from + bx, 30 + r))
                << from << " -> " << to << " w " << int(w) << " (" << bx << ", " << r << ")";
      }
    }
  }
}

TEST_F(DrawTest, BitmapsFollowTheLineWidthOfTheMode) {
  set_mode(640);
  Bitmap b = Bitmap::random(3, 7, 2);
  Planes want = snapshot();
  put_model(want, 0, 160, 523, 11, b, true, false);
  put_model(want, 0, 160, 400, 30, b, false, true);
  mx_put_masked_bitmap(523, 11, 0, b.get());
  mx_put_bitmap_mirror(400, 30, 0, b.get(), 1);
  EXPECT_TRUE(matches(want));
  Bitmap c(3, 7);
  mx_get_bitmap(523, 11, 3, 7, 0, c.get());
  // The capture is compared with the page and not with b, because the masked put left the old
  // noise under colour 0.
  expect_capture(this, snapshot(), 0, 160, 523, 11, c);
}

}  // namespace
