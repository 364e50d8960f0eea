// Image loads on the virtual PC beside reading the same file with fread and copying its pixels
// with memcpy, in the same run: a 320 x 200 picture as a planar image file and as a PCX, the
// PCX of two kinds (runs of seven pixels, and a dither with no runs, whose bytes of C0h and up
// each take a run of one). The table at the end gives each load's time per pixel against the
// baseline's. Scan-out rendering is off, so only the loader and the bus model are measured.
// The files go to $TMPDIR (or /tmp) and are removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/ratio_report.h"
#include "display/display.h"
#include "image/image.h"
#include "platform/sim/machine.h"

namespace {

constexpr int kWidth = 320, kHeight = 200, kPixels = kWidth * kHeight;

std::vector<uint8_t> picture(bool dither) {
  std::vector<uint8_t> p(kPixels);
  for (int i = 0; i < kPixels; ++i)
    p[i] = dither ? uint8_t((i * 97 + (i / kWidth) * 31) % 251) : uint8_t((i / 7 + i / kWidth / 3) % 64);
  return p;
}

void put16(std::vector<uint8_t>& b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

std::vector<uint8_t> planar_file(const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> f = {'M', 'X', 'P', 'I', 1, 0};
  put16(f, kWidth), put16(f, kHeight), f.push_back(0), f.push_back(0), put16(f, 0), put16(f, 0);
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < kHeight; ++y)
      for (int x = k; x < kWidth; x += 4) f.push_back(pixels[y * kWidth + x]);
  return f;
}

// Runs of up to 63 equal bytes; a single byte below C0h stands for itself.
std::vector<uint8_t> pcx_file(const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> f(128, 0);
  f[0] = 10, f[1] = 5, f[2] = 1, f[3] = 8;
  f[8] = uint8_t(kWidth - 1), f[9] = uint8_t((kWidth - 1) >> 8), f[10] = kHeight - 1, f[65] = 1;
  f[66] = uint8_t(kWidth), f[67] = uint8_t(kWidth >> 8);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth;) {
      const uint8_t v = pixels[y * kWidth + x];
      int n = 1;
      while (x + n < kWidth && n < 63 && pixels[y * kWidth + x + n] == v) ++n;
      if (n > 1 || v >= 0xC0) f.push_back(uint8_t(0xC0 | n));
      f.push_back(v);
      x += n;
    }
  f.push_back(12);
  for (int i = 0; i < 768; ++i) f.push_back(uint8_t(i));
  return f;
}

struct File {
  const char* name;
  std::string path;
};
File files[] = {{"planar", ""}, {"pcx runs", ""}, {"pcx dither", ""}};

void write_files() {
  const char* dir = std::getenv("TMPDIR");
  const std::string base = std::string(dir && *dir ? dir : "/tmp") + "/image-bench-" + std::to_string(getpid());
  const std::vector<uint8_t> contents[] = {planar_file(picture(false)), pcx_file(picture(false)), pcx_file(picture(true))};
  for (int i = 0; i < 3; ++i) {
    files[i].path = base + (i == 0 ? ".PLI" : i == 1 ? "-R.PCX" : "-D.PCX");
    FILE* f = std::fopen(files[i].path.c_str(), "wb");
    if (f == nullptr || std::fwrite(contents[i].data(), 1, contents[i].size(), f) != contents[i].size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "image_bench: cannot write %s\n", files[i].path.c_str());
      std::exit(1);
    }
  }
}

void LoadImage(benchmark::State& state) {
  const File& file = files[state.range(0)];
  sim::Machine& m = sim::machine();
  m.reset();
  m.set_stdout_echo(false);
  m.vga().set_rendering(false);
  mx_set_mode(0, 320);
  uint8_t palette[768];
  for (auto _ : state) {
    if (mx_load_image(file.path.c_str(), 0, 0, 0, palette) != MX_IMAGE_OK) {
      state.SkipWithError("the image does not load");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(LoadImage)->DenseRange(0, 2)->ArgName("file");

// The same file opened, read whole with fread and closed, its pixels copied into a frame.
void FreadMemcpyBaseline(benchmark::State& state) {
  const File& file = files[state.range(0)];
  std::vector<uint8_t> bytes(256 * 1024), frame(kPixels);
  for (auto _ : state) {
    FILE* f = std::fopen(file.path.c_str(), "rb");
    const size_t n = f ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
    if (f) std::fclose(f);
    std::memcpy(frame.data(), bytes.data() + (n > static_cast<size_t>(kPixels) ? n - kPixels : 0), kPixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(FreadMemcpyBaseline)->DenseRange(0, 2)->ArgName("file");

}  // namespace

int main(int argc, char** argv) {
  write_files();
  const int result = bench::run_with_ratios(argc, argv,
                                            {
                                                {"LoadImage/file:0", "FreadMemcpyBaseline/file:0", 4},
                                                {"LoadImage/file:1", "FreadMemcpyBaseline/file:1", 4},
                                                {"LoadImage/file:2", "FreadMemcpyBaseline/file:2", 4},
                                            });
  for (const File& f : files) std::remove(f.path.c_str());
  return result;
}
