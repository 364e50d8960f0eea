// Image files for the loaders' tests, written byte by byte from their layouts: planar image
// files and 256-colour PCX files, right ones and each kind of wrong one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace imgtest {

using Bytes = std::vector<uint8_t>;

// A linear image: width x height colour indices, and a palette of 6-bit components.
struct Picture {
  int width = 0, height = 0;
  Bytes pixels;   // row-major
  Bytes palette;  // 3 bytes a colour
  uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline void put16(Bytes& b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// A picture of noise: runs of equal colours (so that PCX runs occur) between single pixels.
inline Picture noise_picture(int w, int h, uint32_t seed, int colours = 256) {
  Picture p;
  p.width = w;
  p.height = h;
  uint32_t s = seed * 2654435761u + 7;
  auto next = [&s] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  };
  uint8_t c = 0;
  for (int i = 0; i < w * h; ++i) {
    if (next() % 5 != 0) c = uint8_t(next() % colours);
    p.pixels.push_back(c);
  }
  for (int i = 0; i < colours; ++i) {
    p.palette.push_back(uint8_t(i * 7 % 64));
    p.palette.push_back(uint8_t(i * 13 % 64));
    p.palette.push_back(uint8_t(63 - i % 64));
  }
  return p;
}

// The planar image file: header, palette from `first`, then the four plane blocks.
inline Bytes planar_file(const Picture& p, int first = 0) {
  Bytes b = {'M', 'X', 'P', 'I', 1, 0};
  put16(b, unsigned(p.width));
  put16(b, unsigned(p.height));
  b.push_back(uint8_t(first));
  b.push_back(0);
  put16(b, unsigned(p.palette.size() / 3));
  put16(b, 0);
  b.insert(b.end(), p.palette.begin(), p.palette.end());
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < p.height; ++y)
      for (int x = k; x < p.width; x += 4) b.push_back(p.at(x, y));
  return b;
}

// A 256-colour PCX: lines padded to `line_bytes` (at least the width) with `pad`, runs of up to
// 63 equal bytes within a line, single bytes of C0h and above written as runs of one.
inline Bytes pcx_file(const Picture& p, int line_bytes = 0, uint8_t pad = 0) {
  if (line_bytes == 0) line_bytes = p.width + (p.width & 1);
  Bytes b(128, 0);
  b[0] = 0x0A;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  b[8] = uint8_t(p.width - 1);
  b[9] = uint8_t((p.width - 1) >> 8);
  b[10] = uint8_t(p.height - 1);
  b[11] = uint8_t((p.height - 1) >> 8);
  b[65] = 1;
  b[66] = uint8_t(line_bytes);
  b[67] = uint8_t(line_bytes >> 8);
  for (int y = 0; y < p.height; ++y) {
    Bytes line;
    for (int x = 0; x < line_bytes; ++x) line.push_back(x < p.width ? p.at(x, y) : pad);
    for (size_t i = 0; i < line.size();) {
      size_t n = 1;
      while (i + n < line.size() && n < 63 && line[i + n] == line[i]) ++n;
      if (n > 1 || line[i] >= 0xC0) b.push_back(uint8_t(0xC0 | n));
      b.push_back(line[i]);
      i += n;
    }
  }
  b.push_back(0x0C);
  for (int i = 0; i < 768; ++i) b.push_back(i < int(p.palette.size()) ? uint8_t(p.palette[i] << 2 | p.palette[i] >> 4) : 0);
  return b;
}

inline bool write_file(const std::string& path, const Bytes& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace imgtest
