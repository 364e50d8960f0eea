// Bus operations of the pixel, line, linear-image, image-file and fade routines on the virtual
// PC, against the fewest the hardware needs for the same result, counted from the port log and
// the display-memory counters. Counts, not times: the same on every run.
//   build/bench/bus_costs [DIR for the image files, default /tmp]
//
// Port writes are counted as bus cycles: an OUT of a byte is one, an OUT of a word to an
// index/data pair two. The fewest: for drawing, one store per display-memory byte that changes
// and one Map Mask value per set of planes used (the sequencer index already selects the Map
// Mask, as every routine leaves it); for reads, one Read Map Select index and value and one read
// per byte; for the colour table, one index write per run of changed colours and three writes
// per changed colour.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "image/image.h"
#include "palette/palette.h"
#include "platform/sim/machine.h"
#include "tests/support/library_reset.h"
#include "vsync/vsync.h"

namespace {

sim::Machine& m() { return sim::machine(); }

struct Count {
  uint64_t port_cycles = 0;  // foreground and interrupt alike
  uint64_t reads = 0, writes = 0;  // display-memory bytes
  uint64_t dac_writes = 0;   // cycles to 3C8h and 3C9h
  uint64_t status_reads = 0; // 3DAh polls (waiting, not work)
};

template <class F>
Count measure(F&& f) {
  m().clear_port_log();
  m().set_port_logging(true);
  const uint64_t r0 = m().video_reads(), w0 = m().video_writes();
  f();
  Count c;
  c.reads = m().video_reads() - r0;
  c.writes = m().video_writes() - w0;
  for (const auto& a : m().port_log()) {
    if (!a.write) {
      if (a.port == 0x3DA) ++c.status_reads;
      continue;
    }
    const uint64_t cycles = a.width == 16 ? 2 : 1;
    c.port_cycles += cycles;
    if (a.port == 0x3C8 || a.port == 0x3C9) c.dac_writes += cycles;
  }
  m().set_port_logging(false);
  return c;
}

void fresh(int16_t width = 320) {
  m().reset();
  m().set_stdout_echo(false);
  mxtest::reset_library_records();
  mx_set_mode(0, width);
}

void row(const char* what, uint64_t ports, uint64_t memory, uint64_t least_ports, uint64_t least_memory) {
  std::printf("%-58s %7llu %8llu   %7llu %8llu   %5.2f\n", what, (unsigned long long)ports, (unsigned long long)memory,
              (unsigned long long)least_ports, (unsigned long long)least_memory,
              double(ports + memory) / double(least_ports + least_memory));
}

// The fewest for a set of pixels: the bytes they lie in and the distinct plane sets of those bytes.
struct Least {
  uint64_t masks, bytes;
};
Least least_for(const std::vector<std::pair<int, int>>& pixels) {
  std::map<long, uint8_t> bytes;
  for (const auto& [x, y] : pixels) bytes[long(y) * 4096 + (x >> 2)] |= uint8_t(1u << (x & 3));
  std::set<uint8_t> masks;
  for (const auto& b : bytes) masks.insert(b.second);
  return {masks.size(), bytes.size()};
}

std::vector<std::pair<int, int>> line_pixels(int x0, int y0, int x1, int y1) {
  const long dx = x1 - x0, dy = y1 - y0, n = std::max(std::labs(dx), std::labs(dy));
  std::vector<std::pair<int, int>> p;
  for (long t = 0; t <= n; ++t) {
    auto at = [&](long a, long d) { return int(a + (d < 0 ? -1 : 1) * ((2 * t * std::labs(d) + n) / (2 * (n == 0 ? 1 : n)))); };
    p.push_back({at(x0, dx), at(y0, dy)});
  }
  return p;
}

void lines() {
  struct L {
    const char* what;
    int x0, y0, x1, y1;
  };
  const L cases[] = {
      {"mx_line horizontal, 300 pixels", 10, 50, 309, 50},
      {"mx_line vertical, 190 lines", 100, 5, 100, 194},
      {"mx_line steep, 60 x 190", 20, 5, 79, 194},
      {"mx_line diagonal, 190 x 190", 20, 5, 209, 194},
      {"mx_line between, 190 wide, 150 high", 20, 5, 209, 154},
      {"mx_line shallow, 300 wide, 100 high", 10, 5, 309, 104},
      {"mx_line shallow, 300 wide, 20 high", 10, 5, 309, 24},
      {"mx_line clipped: (-30000, -9000) to (30000, 9000)", -30000, -9000, 30000, 9000},
  };
  for (const L& l : cases) {
    fresh();
    const Count c = measure([&] { mx_line(int16_t(l.x0), int16_t(l.y0), int16_t(l.x1), int16_t(l.y1), 0, 7); });
    std::vector<std::pair<int, int>> inside;
    for (const auto& p : line_pixels(l.x0, l.y0, l.x1, l.y1))
      if (p.first >= 0 && p.first < 320 && p.second >= 0 && p.second < 819) inside.push_back(p);
    const Least least = least_for(inside);
    row(l.what, c.port_cycles, c.writes, least.masks, least.bytes);
  }
  fresh();
  Count c = measure([] { mx_put_pixel(101, 7, 0, 3); });
  row("mx_put_pixel", c.port_cycles, c.writes, 1, 1);
  c = measure([] { mx_get_pixel(101, 7, 0); });
  row("mx_get_pixel", c.port_cycles, c.reads, 2, 1);
}

void linear() {
  std::vector<uint8_t> image(320 * 200);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t((i * 7 + i / 320) % 5 == 0 ? 0 : 1 + i % 200);
  uint64_t opaque_pixels = image.size(), masked_pixels = 0;
  for (uint8_t v : image) masked_pixels += v != 0;
  fresh();
  Count c = measure([&] { mx_put_linear(0, 0, 0, image.data(), 320, 200); });
  row("mx_put_linear, 320 x 200", c.port_cycles, c.writes, 4, opaque_pixels);
  c = measure([&] { mx_put_masked_linear(0, 0, 0, image.data(), 320, 200); });
  row("mx_put_masked_linear, 320 x 200, a fifth colour 0", c.port_cycles, c.writes, 4, masked_pixels);
  std::vector<uint8_t> small(image.begin(), image.begin() + 12 * 10);
  c = measure([&] { mx_put_linear(33, 40, 0, small.data(), 12, 10); });
  row("mx_put_linear, 12 x 10 at x mod 4 = 1", c.port_cycles, c.writes, 4, 120);
  mx_set_clip_rect(10, 0, 70, 199);
  c = measure([&] { mx_put_linear(-100, 0, 0, image.data(), 320, 200); });
  row("mx_put_linear, 320 x 200 at x = -100 clipped to x 40 .. 283", c.port_cycles, c.writes, 4, 180 * 200);
}

bool write(const std::string& path, const std::vector<uint8_t>& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fwrite(b.data(), 1, b.size(), f);
  return std::fclose(f) == 0;
}

void put16(std::vector<uint8_t>& b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

void files(const std::string& dir) {
  const int w = 320, h = 200;
  std::vector<uint8_t> pixels(w * h);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i / 7 + i / 320 / 3) % 64);
  std::vector<uint8_t> planar = {'M', 'X', 'P', 'I', 1, 0};
  put16(planar, w), put16(planar, h), planar.push_back(0), planar.push_back(0), put16(planar, 0), put16(planar, 0);
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < h; ++y)
      for (int x = k; x < w; x += 4) planar.push_back(pixels[y * w + x]);
  std::vector<uint8_t> pcx(128, 0);
  pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[8] = uint8_t(w - 1), pcx[9] = uint8_t((w - 1) >> 8), pcx[10] = h - 1, pcx[65] = 1;
  pcx[66] = uint8_t(w), pcx[67] = uint8_t(w >> 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w;) {
      int n = 1;
      while (x + n < w && n < 63 && pixels[y * w + x + n] == pixels[y * w + x]) ++n;
      pcx.push_back(uint8_t(0xC0 | n));
      pcx.push_back(pixels[y * w + x]);
      x += n;
    }
  pcx.push_back(12);
  pcx.resize(pcx.size() + 768, 0);
  const std::string a = dir + "/bus-costs.PLI", b = dir + "/bus-costs.PCX";
  if (!write(a, planar) || !write(b, pcx)) {
    std::printf("cannot write the image files in %s\n", dir.c_str());
    return;
  }
  for (const std::string& path : {a, b}) {
    fresh();
    mx_set_triple_buffer(200);
    Count c = measure([&] { mx_load_image(path.c_str(), 0, 0, display_state.hidden_page, nullptr); });
    row(path == a ? "mx_load_image, planar image file 320 x 200" : "mx_load_image, PCX 320 x 200", c.port_cycles, c.writes, 4, 64000);
  }
  std::remove(a.c_str());
  std::remove(b.c_str());
}

void fades() {
  std::vector<uint8_t> target(768), other(768);
  for (int i = 0; i < 768; ++i) target[i] = uint8_t(i * 5 % 64), other[i] = uint8_t(i * 11 % 64);
  struct F {
    const char* what;
    int retraces;
    bool timer;
  };
  for (const F& f : {F{"mx_cross_fade, 256 colours over 16 retraces, posted", 16, true},
                     F{"mx_cross_fade, 256 colours over 16 retraces, direct", 16, false},
                     F{"mx_cross_fade, 256 colours over 200 retraces, posted", 200, true},
                     F{"mx_cross_fade, 256 colours over 200 retraces, direct", 200, false}}) {
    fresh();
    if (f.timer) {
      mx_vsync_install(1);
      m().run_for(sim::kPicosPerSecond / 20);
    }
    const Count c = measure([&] { mx_cross_fade(other.data(), target.data(), 256, 0, uint16_t(f.retraces)); });
    // The fewest: every colour at the first step, then per step an index write for each run of
    // changed colours and three writes for each changed colour.
    uint64_t least = 0;
    std::vector<uint8_t> prev(768), now(768);
    for (int s = 1; s <= f.retraces; ++s) {
      mx_blend_palette(other.data(), target.data(), now.data(), 256, uint16_t(s), uint16_t(f.retraces));
      bool in_run = false;
      for (int k = 0; k < 256; ++k) {
        const bool changed = s == 1 || std::memcmp(&now[3 * k], &prev[3 * k], 3) != 0;
        if (changed) least += 3 + (in_run ? 0 : 1);
        in_run = changed;
      }
      prev = now;
    }
    row(f.what, c.dac_writes, 0, least, 0);
    mx_vsync_remove();
  }
  fresh();
  Count c = measure([&] { mx_fade_palette(target.data(), 256, 0, 1); });
  std::printf("mx_fade_palette, 256 colours over 1 retrace: %llu DAC writes, %llu further port cycles (the DAC read: index and 768 reads)\n",
              (unsigned long long)c.dac_writes, (unsigned long long)(c.port_cycles - c.dac_writes));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp";
  std::printf("%-58s %7s %8s   %7s %8s   %5s\n", "", "ports", "memory", "fewest", "", "ratio");
  lines();
  linear();
  files(dir);
  fades();
  return 0;
}
