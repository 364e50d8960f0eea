// The virtual PC's hot paths beside plain memory work on the same number of pixels: repeated
// display-memory stores beside memset, single stores and Map Mask writes (one platform
// operation each) beside an out-of-line call per byte, and scan-out of a 320 x 200 frame beside
// a palette lookup. The table at the end gives each path's time per item against its baseline's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio_report.h"

#include "platform/sim/machine.h"

namespace {

void unchained_320x200(bool render) {
  sim::Machine& m = sim::machine();
  m.reset();
  m.set_stdout_echo(false);
  m.vga().set_rendering(render);
  hw_bios_set_mode(0x13);
  hw_out16(0x3C4, 0x0604);
  hw_out16(0x3D4, 0x0014);
  hw_out16(0x3D4, 0xE317);
}

// A repeated byte store over the whole window, all four planes: 262,144 pixels per iteration.
void StoreRepeatedAllPlanes(benchmark::State& state) {
  unchained_320x200(state.range(0) != 0);
  hw_out16(0x3C4, 0x0F02);
  for (auto _ : state) {
    hw_video_fill8(0, 0x55, 65535);
    hw_video_write8(0xFFFF, 0x55);
  }
  state.SetItemsProcessed(state.iterations() * 65536 * 4);
}
BENCHMARK(StoreRepeatedAllPlanes)->Arg(0)->Arg(1)->ArgName("scanout");

void MemsetAllPlanesBaseline(benchmark::State& state) {
  std::vector<uint8_t> buf(65536 * 4);
  for (auto _ : state) {
    std::memset(buf.data(), 0x55, buf.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 65536 * 4);
}
BENCHMARK(MemsetAllPlanesBaseline);

// A repeated byte store with a one-plane Map Mask: 65,536 pixels per iteration.
void StoreRepeatedOnePlane(benchmark::State& state) {
  unchained_320x200(false);
  hw_out16(0x3C4, 0x0402);
  for (auto _ : state) {
    hw_video_fill8(0, 0x55, 65535);
    hw_video_write8(0xFFFF, 0x55);
  }
  state.SetItemsProcessed(state.iterations() * 65536);
}
BENCHMARK(StoreRepeatedOnePlane);

void MemsetOnePlaneBaseline(benchmark::State& state) {
  std::vector<uint8_t> buf(65536);
  for (auto _ : state) {
    std::memset(buf.data(), 0x55, buf.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 65536);
}
BENCHMARK(MemsetOnePlaneBaseline);

// Single byte stores, one platform operation each, one plane enabled: 16,000 pixels.
void StoreSingleBytesOnePlane(benchmark::State& state) {
  unchained_320x200(false);
  hw_out16(0x3C4, 0x0102);
  for (auto _ : state) {
    for (uint16_t o = 0; o < 16000; ++o) hw_video_write8(o, static_cast<uint8_t>(o));
  }
  state.SetItemsProcessed(state.iterations() * 16000);
}
BENCHMARK(StoreSingleBytesOnePlane);

// Map Mask writes, one platform operation each: the drawing routines' most frequent port write.
void MapMaskWrites(benchmark::State& state) {
  unchained_320x200(false);
  hw_out8(0x3C4, 0x02);
  for (auto _ : state) {
    for (uint16_t i = 0; i < 16000; ++i) hw_out8(0x3C5, static_cast<uint8_t>(1u << (i & 3)));
  }
  state.SetItemsProcessed(state.iterations() * 16000);
}
BENCHMARK(MapMaskWrites);

// Map Mask writes as index and value in one word, each followed by a store: the text routines'
// pair of operations (a glyph row's columns), 16,000 of each.
void MapMaskWordAndStore(benchmark::State& state) {
  unchained_320x200(false);
  for (auto _ : state) {
    for (uint16_t o = 0; o < 16000; ++o) {
      hw_out16(0x3C4, static_cast<uint16_t>((1u << (o & 3)) << 8 | 0x02));
      hw_video_write8(o, static_cast<uint8_t>(o));
    }
  }
  state.SetItemsProcessed(state.iterations() * 16000);
}
BENCHMARK(MapMaskWordAndStore);

// What a platform operation cannot do without: a call that the compiler can see nothing of.
__attribute__((noinline, noipa)) void store_byte(uint8_t* plane, uint16_t offset, uint8_t value) { plane[offset] = value; }

void CallPerByteBaseline(benchmark::State& state) {
  std::vector<uint8_t> buf(65536);
  for (auto _ : state) {
    for (uint16_t o = 0; o < 16000; ++o) store_byte(buf.data(), o, static_cast<uint8_t>(o));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 16000);
}
BENCHMARK(CallPerByteBaseline);

// Scan-out of one whole 320 x 200 frame (400 scan lines, 449 in all) into indices and RGB.
void ScanoutFrameRgb(benchmark::State& state) {
  unchained_320x200(true);
  sim::Machine& m = sim::machine();
  for (int p = 0; p < 4; ++p)
    for (int o = 0; o < 65536; ++o) m.vga().memory().plane(p)[o] = static_cast<uint8_t>(o * 4 + p);
  for (auto _ : state) {
    m.run_until(m.vga().next_frame_completion(m.now()));
    benchmark::DoNotOptimize(m.vga().last_frame().rgb.data());
  }
  state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(ScanoutFrameRgb);

void PaletteLookupBaseline(benchmark::State& state) {
  std::vector<uint8_t> in(64000);
  std::vector<uint32_t> out(64000), pal(256);
  for (int i = 0; i < 64000; ++i) in[i] = static_cast<uint8_t>(i * 7);
  for (int i = 0; i < 256; ++i) pal[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010101);
  for (auto _ : state) {
    for (int i = 0; i < 64000; ++i) out[i] = pal[in[i]];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(PaletteLookupBaseline);

}  // namespace

int main(int argc, char** argv) {
  return bench::run_with_ratios(argc, argv,
                                {
                                    {"StoreRepeatedAllPlanes/scanout:0", "MemsetAllPlanesBaseline", 0},
                                    {"StoreRepeatedAllPlanes/scanout:1", "MemsetAllPlanesBaseline", 0},
                                    {"StoreRepeatedOnePlane", "MemsetOnePlaneBaseline", 0},
                                    {"StoreSingleBytesOnePlane", "CallPerByteBaseline", 3},
                                    {"MapMaskWrites", "CallPerByteBaseline", 0},
                                    {"MapMaskWordAndStore", "CallPerByteBaseline", 0},
                                    {"ScanoutFrameRgb", "PaletteLookupBaseline", 0},
                                });
}
