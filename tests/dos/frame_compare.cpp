// Holds two pictures of the same display against each other, pixel for pixel: every colour
// component may differ by at most TOLERANCE levels (emulators turn 6-bit colour-table values into
// 8 bits in different ways).
//   frame-compare A.png B.png [TOLERANCE]     exit 0: alike, 1: different, 2: unreadable
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel
};

bool read_png(const char* path, Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    std::fprintf(stderr, "frame-compare: %s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  p.width = image.width;
  p.height = image.height;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "frame-compare: %s: %s\n", path, image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s A.png B.png [TOLERANCE]\n", argv[0]);
    return 2;
  }
  int tolerance = argc == 4 ? std::atoi(argv[3]) : 3;
  Picture a, b;
  if (!read_png(argv[1], a) || !read_png(argv[2], b)) return 2;
  if (a.width != b.width || a.height != b.height) {
    std::printf("different sizes: %ux%u and %ux%u\n", a.width, a.height, b.width, b.height);
    return 1;
  }
  uint64_t differing = 0;
  int worst = 0;
  for (uint32_t y = 0; y < a.height; ++y) {
    for (uint32_t x = 0; x < a.width; ++x) {
      size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.rgb[i + c] - b.rgb[i + c]));
      worst = std::max(worst, d);
      if (d <= tolerance) continue;
      if (++differing <= 10) {
        std::printf("(%u, %u): %02x%02x%02x against %02x%02x%02x\n", x, y, a.rgb[i], a.rgb[i + 1], a.rgb[i + 2], b.rgb[i],
                    b.rgb[i + 1], b.rgb[i + 2]);
      }
    }
  }
  std::printf("%ux%u pixels, %llu differ by more than %d levels, largest difference %d\n", a.width, a.height,
              static_cast<unsigned long long>(differing), tolerance, worst);
  return differing == 0 ? 0 : 1;
}
