// Holds two pictures of the same display against each other, pixel for pixel: every colour
// component may differ by at most TOLERANCE levels (emulators turn 6-bit colour-table values into
// 8 bits in different ways). When B is A's size times whole factors across and down (an emulator
// that draws a 320-pixel line as 640 pixels), each block of B must be one colour and stands for
// one pixel; the factors are reported.
//   frame-compare A.png B.png [TOLERANCE]            exit 0: alike, 1: different, 2: unreadable
//   frame-compare --closest DIR SHOT.png [TOLERANCE]
//       finds, among the PNG frames in DIR (a recorded run), the one closest to SHOT: the fewest
//       differing pixels, then the smallest largest difference; exit 0 when that frame is alike.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel
};

constexpr uint32_t kMostSide = 4096;

bool read_png(const std::string& path, Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    std::fprintf(stderr, "frame-compare: %s: %s\n", path.c_str(), image.message);
    return false;
  }
  // A screenshot or a frame is a monitor's picture: one larger is refused before room is made for it.
  if (image.width > kMostSide || image.height > kMostSide) {
    std::fprintf(stderr, "frame-compare: %s: %u x %u pixels, more than a picture of a display (%u x %u)\n", path.c_str(),
                 image.width, image.height, kMostSide, kMostSide);
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  p.width = image.width;
  p.height = image.height;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "frame-compare: %s: %s\n", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

// B with each kx x ky block made one pixel, when B is A's size times (kx, ky) and every block is
// one colour; false otherwise (B is left as it was).
bool shrink_to(const Picture& a, Picture& b, uint32_t* kx, uint32_t* ky) {
  if (a.width == 0 || a.height == 0 || b.width % a.width != 0 || b.height % a.height != 0) return false;
  *kx = b.width / a.width;
  *ky = b.height / a.height;
  Picture out;
  out.width = a.width;
  out.height = a.height;
  out.rgb.resize(static_cast<size_t>(a.width) * a.height * 3);
  for (uint32_t y = 0; y < b.height; ++y) {
    for (uint32_t x = 0; x < b.width; ++x) {
      const uint8_t* p = &b.rgb[(static_cast<size_t>(y) * b.width + x) * 3];
      uint8_t* q = &out.rgb[(static_cast<size_t>(y / *ky) * a.width + x / *kx) * 3];
      bool first = x % *kx == 0 && y % *ky == 0;
      for (int k = 0; k < 3; ++k) {
        if (first) {
          q[k] = p[k];
        } else if (q[k] != p[k]) {
          return false;
        }
      }
    }
  }
  b = std::move(out);
  return true;
}

struct Comparison {
  bool same_size = false;
  uint64_t differing = 0;  // pixels with a component more than the tolerance apart
  int worst = 0;           // largest component difference over all pixels
};

// Lists the first few differing pixels when `show` is given.
Comparison compare(const Picture& a, const Picture& b, int tolerance, int show) {
  Comparison c;
  if (a.width != b.width || a.height != b.height) return c;
  c.same_size = true;
  for (uint32_t y = 0; y < a.height; ++y) {
    for (uint32_t x = 0; x < a.width; ++x) {
      size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
      int d = 0;
      for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(a.rgb[i + k] - b.rgb[i + k]));
      c.worst = std::max(c.worst, d);
      if (d <= tolerance) continue;
      if (++c.differing <= static_cast<uint64_t>(show)) {
        std::printf("(%u, %u): %02x%02x%02x against %02x%02x%02x\n", x, y, a.rgb[i], a.rgb[i + 1], a.rgb[i + 2], b.rgb[i],
                    b.rgb[i + 1], b.rgb[i + 2]);
      }
    }
  }
  return c;
}

void print_result(const Picture& a, const Picture& b, const Comparison& c, int tolerance) {
  if (!c.same_size) {
    std::printf("different sizes: %ux%u and %ux%u\n", a.width, a.height, b.width, b.height);
    return;
  }
  std::printf("%ux%u pixels, %llu differ by more than %d levels, largest difference %d\n", a.width, a.height,
              static_cast<unsigned long long>(c.differing), tolerance, c.worst);
}

int closest(const std::string& dir, const std::string& shot_path, int tolerance) {
  Picture shot;
  if (!read_png(shot_path, shot)) return 2;
  std::vector<std::string> frames;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(dir, error)) {
    if (e.path().extension() == ".png") frames.push_back(e.path().string());
  }
  if (error || frames.empty()) {
    std::fprintf(stderr, "frame-compare: no PNG frames in %s\n", dir.c_str());
    return 2;
  }
  std::sort(frames.begin(), frames.end());
  std::string best_path;
  Picture best;
  Comparison best_c;
  uint32_t kx = 1, ky = 1;
  for (const std::string& f : frames) {
    Picture p;
    if (!read_png(f, p)) return 2;
    if ((p.width != shot.width || p.height != shot.height) && !shrink_to(p, shot, &kx, &ky)) continue;
    Comparison c = compare(p, shot, tolerance, 0);
    if (!c.same_size) continue;
    if (best_path.empty() || c.differing < best_c.differing ||
        (c.differing == best_c.differing && c.worst < best_c.worst)) {
      best_path = f, best = std::move(p), best_c = c;
    }
    if (c.differing == 0 && c.worst == 0) break;  // it cannot get closer
  }
  if (best_path.empty()) {
    std::printf("no frame of %s has the screenshot's size %ux%u\n", dir.c_str(), shot.width, shot.height);
    return 1;
  }
  compare(best, shot, tolerance, 10);
  if (kx != 1 || ky != 1) std::printf("each pixel of the frame %u x %u times in the screenshot\n", kx, ky);
  std::printf("%s", std::filesystem::path(best_path).filename().c_str());
  if (frames.size() > 1) std::printf(" (the closest of %zu frames)", frames.size());
  std::printf(": ");
  print_result(best, shot, best_c, tolerance);
  return best_c.differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && argc <= 5 && std::string(argv[1]) == "--closest") {
    return closest(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 3);
  }
  if (argc < 3 || argc > 4 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s A.png B.png [TOLERANCE]\n       %s --closest DIR SHOT.png [TOLERANCE]\n", argv[0],
                 argv[0]);
    return 2;
  }
  int tolerance = argc == 4 ? std::atoi(argv[3]) : 3;
  Picture a, b;
  if (!read_png(argv[1], a) || !read_png(argv[2], b)) return 2;
  uint32_t kx = 1, ky = 1, bw = b.width, bh = b.height;
  if ((a.width != b.width || a.height != b.height) && shrink_to(a, b, &kx, &ky)) {
    std::printf("%ux%u is %ux%u with each pixel %u x %u times\n", bw, bh, a.width, a.height, kx, ky);
  }
  Comparison c = compare(a, b, tolerance, 10);
  print_result(a, b, c, tolerance);
  return c.same_size && c.differing == 0 ? 0 : 1;
}
