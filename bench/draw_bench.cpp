// The drawing routines on the virtual PC, each beside plain memory work on the same number of
// pixels in a linear 320 x 200 frame, in the same run: the table at the end gives each routine's
// time per pixel against its baseline's. Scan-out rendering is turned off, so only the drawing
// and the machine's bus model are measured. virtual_us is the time the modelled ISA VGA would
// take for one call.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio_report.h"
#include "display/display.h"
#include "draw/draw.h"
#include "platform/sim/machine.h"

namespace {

constexpr int kWidth = 320, kHeight = 200, kPage = kWidth * kHeight;

void mode_320x200() {
  sim::Machine& m = sim::machine();
  m.reset();
  m.set_stdout_echo(false);
  m.vga().set_rendering(false);
  mx_set_mode(0, 320);
}

// Virtual microseconds per iteration, from the machine's clock.
struct VirtualTime {
  sim::Time start = sim::machine().now();
  void report(benchmark::State& state) const {
    state.counters["virtual_us"] = sim::to_seconds(sim::machine().now() - start) * 1e6 / static_cast<double>(state.iterations());
  }
};

std::vector<uint8_t> ball_bitmap() {
  mode_320x200();
  for (uint16_t p = 16; p >= 1; --p) mx_filled_circle(16 - p, 16 - p, 2 * p, 32 - p, 16000);
  std::vector<uint8_t> b(2 + 4 * 8 * 32);
  mx_get_bitmap(0, 0, 8, 32, 16000, reinterpret_cast<PlanarBitmap*>(b.data()));
  return b;
}

std::vector<uint8_t> solid_bitmap() {
  std::vector<uint8_t> b(2 + 4 * 8 * 32);
  b[0] = 8;
  b[1] = 32;
  for (size_t i = 2; i < b.size(); ++i) b[i] = static_cast<uint8_t>(1 + i % 255);
  return b;
}

// Pixels of the d = 100 disc, counted on the page.
int disc_pixels() {
  mode_320x200();
  mx_filled_circle(10, 10, 100, 1, 0);
  int n = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) n += sim::machine().vga().page_pixel(0, 80, x, y) != 0;
  return n;
}

// ---- Rectangle fills --------------------------------------------------------------------------

void FillPage(benchmark::State& state) {
  mode_320x200();
  VirtualTime vt;
  uint16_t c = 0;
  for (auto _ : state) mx_fill_rect(0, 0, kWidth, kHeight, 0, ++c);
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(FillPage);

void PatternFillPage(benchmark::State& state) {
  mode_320x200();
  const uint8_t pattern[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  VirtualTime vt;
  for (auto _ : state) mx_pattern_rect(0, 0, kWidth, kHeight, 0, pattern);
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(PatternFillPage);

void MemsetPageBaseline(benchmark::State& state) {
  std::vector<uint8_t> frame(kPage);
  uint8_t c = 0;
  for (auto _ : state) {
    std::memset(frame.data(), ++c, frame.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(MemsetPageBaseline);

// The same pixels in four planes of 16,000 bytes, a line of 80 bytes per plane at a time: the
// least a planar rectangle fill must do, for reading the fills' ratios against.
void MemsetPlanarPageBaseline(benchmark::State& state) {
  std::vector<uint8_t> planes(kPage);
  uint8_t c = 0;
  for (auto _ : state) {
    ++c;
    for (int y = 0; y < kHeight; ++y)
      for (int p = 0; p < 4; ++p) std::memset(&planes[p * (kPage / 4) + y * (kWidth / 4)], c, kWidth / 4);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(MemsetPlanarPageBaseline);

// ---- 32 x 32 bitmaps --------------------------------------------------------------------------

void PutBitmap32(benchmark::State& state) {
  std::vector<uint8_t> b = solid_bitmap();
  mode_320x200();
  VirtualTime vt;
  for (auto _ : state) mx_put_bitmap(101, 50, 0, reinterpret_cast<const PlanarBitmap*>(b.data()));
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(PutBitmap32);

void PutMaskedBitmap32(benchmark::State& state) {
  std::vector<uint8_t> b = ball_bitmap();
  mode_320x200();
  VirtualTime vt;
  for (auto _ : state) mx_put_masked_bitmap(101, 50, 0, reinterpret_cast<const PlanarBitmap*>(b.data()));
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(PutMaskedBitmap32);

// The demo's call: the transparent put clipped both ways, wholly inside and cut at two edges.
void PutMaskedBitmap32ClipXY(benchmark::State& state) {
  std::vector<uint8_t> b = ball_bitmap();
  mode_320x200();
  mx_set_clip_rect(0, 0, 79, 199);
  const bool cut = state.range(0) != 0;
  const int16_t x = cut ? -13 : 101, y = cut ? 180 : 50;
  const int visible = cut ? 19 * 20 : 1024;  // bitmap columns 13..31 of rows 0..19
  VirtualTime vt;
  for (auto _ : state) mx_put_masked_bitmap_clip_xy(x, y, 0, reinterpret_cast<const PlanarBitmap*>(b.data()));
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * visible);
}
BENCHMARK(PutMaskedBitmap32ClipXY)->Arg(0)->Arg(1)->ArgName("cut");

// H rows of W pixels of a 32-pixel-wide image into a linear frame, the same pixel counts as the
// puts; the row length is a constant, as in a blit written for that size.
template <int W, int H>
void MemcpyBitmapRowsBaseline(benchmark::State& state) {
  std::vector<uint8_t> frame(kPage), image(32 * 32, 7);
  for (auto _ : state) {
    for (int r = 0; r < H; ++r) std::memcpy(&frame[(50 + r) * kWidth + 101], &image[r * 32], W);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK_TEMPLATE(MemcpyBitmapRowsBaseline, 32, 32);
BENCHMARK_TEMPLATE(MemcpyBitmapRowsBaseline, 19, 20);

// ---- Filled circle of diameter 100 ------------------------------------------------------------

void FilledCircle100(benchmark::State& state) {
  const int pixels = disc_pixels();
  mode_320x200();
  VirtualTime vt;
  for (auto _ : state) mx_filled_circle(100, 50, 100, 9, 0);
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(FilledCircle100);

// The same disc as one memset per row of a linear frame.
void MemsetDiscRowsBaseline(benchmark::State& state) {
  std::vector<uint8_t> frame(kPage);
  int first[100], count[100], pixels = 0;
  for (int y = 0; y < 100; ++y) {
    double dy = y + 0.5 - 50.0;
    int half = 0;
    while ((half + 0.5) * (half + 0.5) + dy * dy <= 2500.0) ++half;
    first[y] = 50 - half;
    count[y] = 2 * half;
    pixels += count[y];
  }
  for (auto _ : state) {
    for (int y = 0; y < 100; ++y) std::memset(&frame[(50 + y) * kWidth + 100 + first[y]], 9, count[y]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(MemsetDiscRowsBaseline);

// ---- Page copy 320 x 200 ----------------------------------------------------------------------

void CopyPage(benchmark::State& state) {
  mode_320x200();
  VirtualTime vt;
  for (auto _ : state) mx_copy_video_rect(0, 0, kWidth, kHeight, 0, 0, 0, 16000, 320, 320);
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(CopyPage);

void ShiftPage(benchmark::State& state) {
  mode_320x200();
  VirtualTime vt;
  for (auto _ : state) mx_shift_rect(0, 0, 316, kHeight - 1, 0, 200, 0);  // 80 columns, 200 lines
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(ShiftPage);

void MemcpyPageBaseline(benchmark::State& state) {
  std::vector<uint8_t> a(kPage, 3), b(kPage);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(MemcpyPageBaseline);

// The same copy between two pages of four planes, a line of 80 bytes per plane at a time, as
// a planar latch copy must move them.
void MemmovePlanarPageBaseline(benchmark::State& state) {
  std::vector<uint8_t> planes(4 * 65536, 3);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y)
      for (int p = 0; p < 4; ++p) {
        uint8_t* line = &planes[p * 65536 + y * (kWidth / 4)];
        std::memmove(line + kPage / 4, line, kWidth / 4);
      }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(MemmovePlanarPageBaseline);

// ---- Lines and the circle's outline ------------------------------------------------------------

// The pixels a routine drew on a cleared page 0, as runs of each row: the least a linear frame
// needs for them is one memset a run.
struct Run {
  int offset, length;
};
template <class Draw>
std::vector<Run> drawn_runs(Draw draw) {
  mode_320x200();
  draw();
  std::vector<Run> runs;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (sim::machine().vga().page_pixel(0, 80, x, y) == 0) continue;
      if (!runs.empty() && runs.back().offset + runs.back().length == y * kWidth + x)
        ++runs.back().length;
      else
        runs.push_back({y * kWidth + x, 1});
    }
  return runs;
}

int pixels_of(const std::vector<Run>& runs) {
  int n = 0;
  for (const Run& r : runs) n += r.length;
  return n;
}

struct LineCase {
  const char* name;
  int16_t x0, y0, x1, y1;
};
const LineCase kLines[] = {
    {"horizontal", 0, 100, 319, 100},  // one fill row
    {"vertical", 160, 0, 160, 199},    // a pixel a line, one plane
    {"diagonal", 0, 0, 199, 199},      // a pixel a line, each plane in turn
    {"shallow", 0, 0, 319, 79},        // runs of four pixels, a fill row each
};

void Line(benchmark::State& state) {
  const LineCase& l = kLines[state.range(0)];
  const int pixels = pixels_of(drawn_runs([&] { mx_line(l.x0, l.y0, l.x1, l.y1, 0, 7); }));
  mode_320x200();
  VirtualTime vt;
  uint16_t c = 0;
  for (auto _ : state) mx_line(l.x0, l.y0, l.x1, l.y1, 0, ++c);
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(Line)->DenseRange(0, 3)->ArgName("case");

void LineRunsBaseline(benchmark::State& state) {
  const LineCase& l = kLines[state.range(0)];
  const std::vector<Run> runs = drawn_runs([&] { mx_line(l.x0, l.y0, l.x1, l.y1, 0, 7); });
  std::vector<uint8_t> frame(kPage);
  uint8_t c = 0;
  for (auto _ : state) {
    ++c;
    for (const Run& r : runs) std::memset(&frame[r.offset], c, r.length);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels_of(runs));
}
BENCHMARK(LineRunsBaseline)->DenseRange(0, 3)->ArgName("case");

void Circle100(benchmark::State& state) {
  const int pixels = pixels_of(drawn_runs([] { mx_circle(100, 50, 100, 9, 0); }));
  mode_320x200();
  VirtualTime vt;
  for (auto _ : state) mx_circle(100, 50, 100, 9, 0);
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(Circle100);

void CircleRunsBaseline(benchmark::State& state) {
  const std::vector<Run> runs = drawn_runs([] { mx_circle(100, 50, 100, 9, 0); });
  std::vector<uint8_t> frame(kPage);
  for (auto _ : state) {
    for (const Run& r : runs) std::memset(&frame[r.offset], 9, r.length);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels_of(runs));
}
BENCHMARK(CircleRunsBaseline);

// ---- Linear images ----------------------------------------------------------------------------

// A 320 x 200 picture with a fifth of its pixels colour 0, as bus_costs draws it.
std::vector<uint8_t> linear_picture() {
  std::vector<uint8_t> image(kPage);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t((i * 7 + i / 320) % 5 == 0 ? 0 : 1 + i % 200);
  return image;
}

// The whole picture (cut:0), or at x = -100 with the clipping rectangle at columns 10 .. 70,
// pixels 40 .. 283: 180 of its columns (cut:1).
template <bool kMasked>
void PutLinear(benchmark::State& state) {
  const std::vector<uint8_t> image = linear_picture();
  mode_320x200();
  const bool cut = state.range(0) != 0;
  if (cut) mx_set_clip_rect(10, 0, 70, 199);
  const int16_t x = cut ? -100 : 0;
  VirtualTime vt;
  for (auto _ : state) {
    if (kMasked)
      mx_put_masked_linear(x, 0, 0, image.data(), 320, 200);
    else
      mx_put_linear(x, 0, 0, image.data(), 320, 200);
  }
  vt.report(state);
  state.SetItemsProcessed(state.iterations() * (cut ? 180 * 200 : kPage));
}
BENCHMARK_TEMPLATE(PutLinear, false)->Arg(0)->Arg(1)->ArgName("cut");
BENCHMARK_TEMPLATE(PutLinear, true)->Arg(0)->ArgName("cut");

// The rows of the clipped put, 180 pixels each, into a linear frame.
void MemcpyClippedRowsBaseline(benchmark::State& state) {
  const std::vector<uint8_t> image = linear_picture();
  std::vector<uint8_t> frame(kPage);
  for (auto _ : state) {
    for (int r = 0; r < kHeight; ++r) std::memcpy(&frame[r * kWidth + 40], &image[r * kWidth + 140], 180);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 180 * 200);
}
BENCHMARK(MemcpyClippedRowsBaseline);

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(argc, argv,
                                {
                                    {"FillPage", "MemsetPageBaseline", 4},
                                    {"FillPage", "MemsetPlanarPageBaseline", 0},
                                    {"PatternFillPage", "MemsetPageBaseline", 4},
                                    {"CopyPage", "MemcpyPageBaseline", 4},
                                    {"CopyPage", "MemmovePlanarPageBaseline", 0},
                                    {"ShiftPage", "MemcpyPageBaseline", 4},
                                    {"ShiftPage", "MemmovePlanarPageBaseline", 0},
                                    {"PutBitmap32", "MemcpyBitmapRowsBaseline<32, 32>", 4},
                                    {"PutMaskedBitmap32", "MemcpyBitmapRowsBaseline<32, 32>", 8},
                                    {"PutMaskedBitmap32ClipXY/cut:0", "MemcpyBitmapRowsBaseline<32, 32>", 8},
                                    {"PutMaskedBitmap32ClipXY/cut:1", "MemcpyBitmapRowsBaseline<19, 20>", 8},
                                    {"FilledCircle100", "MemsetDiscRowsBaseline", 8},
                                    {"Circle100", "CircleRunsBaseline", 8},
                                    {"Line/case:0", "LineRunsBaseline/case:0", 8},
                                    {"Line/case:1", "LineRunsBaseline/case:1", 8},
                                    {"Line/case:2", "LineRunsBaseline/case:2", 8},
                                    {"Line/case:3", "LineRunsBaseline/case:3", 8},
                                    {"PutLinear<false>/cut:0", "MemcpyPageBaseline", 4},
                                    {"PutLinear<false>/cut:1", "MemcpyClippedRowsBaseline", 4},
                                    {"PutLinear<true>/cut:0", "MemcpyPageBaseline", 8},
                                });
}
