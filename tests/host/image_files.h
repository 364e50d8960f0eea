// Reading back what the runner wrote: PNGs, and GIF animations composited picture by picture
// as a viewer would show them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hosttest {

struct Image {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
  uint32_t at(uint32_t x, uint32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

bool read_png(const std::string& path, Image& image, std::string& error);

struct GifAnimation {
  uint32_t width = 0, height = 0;
  bool loops = false;              // has the application extension that makes viewers repeat it
  std::vector<int> delays;         // centiseconds, one per picture
  std::vector<int> disposals;
  std::vector<Image> pictures;     // the canvas after each picture
  struct Rect {
    int left, top, width, height;
  };
  std::vector<Rect> rects;         // the part of the canvas each picture stores
  std::vector<bool> local_tables;  // the picture has a colour table of its own
  int total_delay() const {
    int t = 0;
    for (int d : delays) t += d;
    return t;
  }
};

bool read_gif(const std::string& path, GifAnimation& gif, std::string& error);

// The bounding box of the pixels of one colour; false if there are none.
struct Box {
  uint32_t x0, y0, x1, y1;  // x1, y1 exclusive
  uint32_t count;           // pixels of that colour inside
};
bool find_colour(const Image& image, uint32_t rgb, Box& box);

}  // namespace hosttest
