// The monitor's 4:3 picture of a mode: its size at scale 1, where it goes in an area, and the
// stretch by area averaging.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/picture_scale.h"

namespace {

TEST(PictureScale, AModesPictureIsTheSmallest4By3OneOfWholeColumnsWithARowForEveryLine) {
  struct Case {
    uint32_t w, h, pw, ph;
  };
  const Case cases[] = {
      {320, 200, 320, 240}, {320, 240, 320, 240}, {360, 200, 360, 270}, {360, 240, 360, 270}, {376, 282, 376, 282},
      {320, 400, 640, 480}, {320, 480, 640, 480}, {360, 400, 720, 540}, {360, 480, 720, 540}, {360, 360, 720, 540},
      {376, 308, 752, 564}, {376, 564, 752, 564}, {256, 200, 512, 384}, {256, 240, 512, 384},
      {720, 400, 720, 540},  // the text mode
  };
  for (const Case& c : cases) {
    host::PictureSize p = host::base_picture(c.w, c.h);
    EXPECT_EQ(p, (host::PictureSize{c.pw, c.ph})) << c.w << " x " << c.h << ": " << p.width << " x " << p.height;
  }
}

TEST(PictureScale, InAnAreaThePictureIsOfWholeFactorsWhereTheyFitElseTheLargest4By3) {
  struct Case {
    uint32_t w, h, area_w, area_h;
    int32_t x, y;
    uint32_t pw, ph;
    bool whole;
  };
  const Case cases[] = {
      {320, 240, 960, 720, 0, 0, 960, 720, true},
      {320, 240, 1920, 1080, 320, 60, 1280, 960, true},  // 4 times fits; 4.5 would not be whole
      {320, 240, 319, 239, 0, 0, 318, 239, false},       // smaller than the mode: averaged down
      {320, 200, 640, 480, 0, 0, 640, 480, false},       // 200 lines in 480 rows: 2.4 each
      {320, 200, 1920, 1080, 240, 0, 1440, 1080, false},
      {320, 200, 1600, 1200, 0, 0, 1600, 1200, true},    // 5 x 6: the first whole fit
      {360, 360, 1920, 1080, 240, 0, 1440, 1080, true},  // 4 x 3
      {320, 480, 700, 500, 30, 10, 640, 480, true},
      {376, 564, 752, 564, 0, 0, 752, 564, true},
      {320, 400, 500, 500, 0, 62, 500, 375, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " in " + std::to_string(c.area_w) + " x " +
                 std::to_string(c.area_h));
    host::PicturePlace p = host::place_picture(c.w, c.h, c.area_w, c.area_h);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.width, c.pw);
    EXPECT_EQ(p.height, c.ph);
    EXPECT_EQ(p.whole, c.whole);
  }
}

// One-pixel stripes, stretched by every factor from a quarter to four times: one colour stays
// that colour, whole factors repeat each pixel exactly, the line that weighs most goes in order,
// and with the picture at least as tall as the mode every line shows: the rows, each taken as
// the line its colour is nearer, make one run a line.
TEST(PictureScale, TheStretchKeepsEveryLineAndMixesOnlyAtTheEdges) {
  const uint32_t width = 8;
  for (uint32_t lines : {200u, 240u, 282u, 564u}) {
    for (uint32_t rows = lines / 4; rows <= lines * 4; rows += lines / 8 + 1) {
      SCOPED_TRACE(std::to_string(lines) + " lines to " + std::to_string(rows) + " rows");
      std::vector<uint32_t> frame(static_cast<size_t>(width) * lines), grey(frame.size(), 0xFF808080u);
      for (uint32_t y = 0; y < lines; ++y)
        for (uint32_t x = 0; x < width; ++x) frame[y * width + x] = y % 2 ? 0xFFFF0000u : 0xFF000000u;
      host::Stretch s;
      s.set(width, lines, width, rows);
      std::vector<uint32_t> row(width);
      uint32_t runs = 0, last_line = 0;
      int last_parity = -1;
      for (uint32_t y = 0; y < rows; ++y) {
        s.row(grey.data(), y, row.data());
        ASSERT_EQ(row[0], 0x808080u) << "one colour mixed into another at row " << y;
        s.row(frame.data(), y, row.data());
        const uint32_t red = row[3] >> 16;
        ASSERT_GE(s.nearest_line(y), last_line) << "out of order at row " << y;
        last_line = s.nearest_line(y);
        if (rows % lines == 0) ASSERT_EQ(red, (y / (rows / lines)) % 2 ? 255u : 0u) << "a whole factor mixed row " << y;
        const int parity = red >= 128;
        if (parity != last_parity) ++runs;
        last_parity = parity;
      }
      if (rows >= lines) EXPECT_EQ(runs, lines) << "lines that show in no row";
    }
  }
}

}  // namespace
