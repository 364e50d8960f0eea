// The tones of a WAV file, for holding DOSBox's wave capture of a program to the virtual PC's
// --wav of the same program: runs of 10 ms stretches in which one of the given frequencies
// stands out (Goertzel, above a fifth of the loudest stretch's), one line each:
//   tone HZ START_MS LENGTH_MS
// HZ by FFT over the run, START_MS from the first tone's start. 16-bit PCM, mono or the first
// channel of stereo.
//   wav-tones FILE HZ...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/spectrum.h"

namespace {

uint32_t le32(const std::string& b, size_t i) {
  return static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8 | static_cast<uint8_t>(b[i + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[i + 3])) << 24;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: wav-tones FILE HZ...\n");
    return 2;
  }
  std::ifstream f(argv[1], std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) {
    std::fprintf(stderr, "wav-tones: %s: not a WAV file\n", argv[1]);
    return 1;
  }
  uint32_t rate = 0, channels = 0, bits = 0;
  std::vector<int16_t> s;
  for (size_t i = 12; i + 8 <= b.size();) {  // the chunks: "fmt " and "data"
    const std::string id = b.substr(i, 4);
    size_t size = le32(b, i + 4);
    if (size > b.size() - i - 8) size = b.size() - i - 8;  // a stream's "unknown" size
    if (id == "fmt " && size >= 16) {
      channels = static_cast<uint8_t>(b[i + 10]) | static_cast<uint8_t>(b[i + 11]) << 8;
      rate = le32(b, i + 12);
      bits = static_cast<uint8_t>(b[i + 22]) | static_cast<uint8_t>(b[i + 23]) << 8;
    } else if (id == "data" && channels > 0 && bits == 16) {
      for (size_t k = i + 8; k + 2 * channels <= i + 8 + size; k += 2 * channels)
        s.push_back(static_cast<int16_t>(static_cast<uint8_t>(b[k]) | static_cast<uint8_t>(b[k + 1]) << 8));
    }
    i += 8 + size + (size & 1);
  }
  if (rate == 0 || s.empty()) {
    std::fprintf(stderr, "wav-tones: %s: no 16-bit samples\n", argv[1]);
    return 1;
  }
  std::vector<double> hz;
  for (int i = 2; i < argc; ++i) hz.push_back(std::atof(argv[i]));
  const size_t step = rate / 100;
  // Each stretch's strongest candidate and its amplitude; a tone stands out above a fifth of
  // the loudest.
  std::vector<int> best(s.size() / step, -1);
  std::vector<double> level(best.size(), 0);
  double loudest = 0;
  for (size_t w = 0; w < best.size(); ++w) {
    for (size_t c = 0; c < hz.size(); ++c) {
      double a = mxtest::tone_amplitude(&s[w * step], step, hz[c], rate);
      if (a > level[w]) level[w] = a, best[w] = static_cast<int>(c);
    }
    if (level[w] > loudest) loudest = level[w];
  }
  for (size_t w = 0; w < best.size(); ++w)
    if (level[w] < loudest / 5) best[w] = -1;
  double first = -1;
  for (size_t w = 0; w < best.size();) {
    size_t end = w;
    while (end < best.size() && best[end] == best[w]) ++end;
    if (best[w] >= 0 && end - w >= 3) {
      const double start_ms = w * 1000.0 / 100;
      if (first < 0) first = start_ms;
      const size_t n = (end - w - 2) * step;  // the run less its first and last stretches
      std::printf("tone %.1f %.0f %.0f\n", mxtest::peak_frequency(&s[(w + 1) * step], n, rate), start_ms - first,
                  (end - w) * 10.0);
    }
    w = end;
  }
  return 0;
}
