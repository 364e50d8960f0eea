// A PNG as mximg reads it: indexed images as their indices and palette, every other kind
// (grey, RGB, with or without alpha, 1 to 16 bits) as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mximg {

struct Rgb6 {  // a colour as the DAC holds it: components 0 to 63
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
};

// 8 bits to the nearest 6-bit level: the DAC shows level v as (v << 2) | (v >> 4).
inline uint8_t to6(uint8_t v) { return static_cast<uint8_t>((v * 63 + 127) / 255); }

struct PngImage {
  uint32_t width = 0, height = 0;
  bool indexed = false;
  std::vector<uint8_t> indices;  // indexed: one a pixel
  std::vector<Rgb6> palette;     // indexed: the PLTE colours
  std::vector<uint8_t> rgba;     // otherwise: four bytes a pixel
};

// The sizes a caller takes: the reason it refuses a picture of width x height pixels, or empty.
using SizeCheck = std::string (*)(uint32_t width, uint32_t height);

// Reads the file; false with the reason in `error` (not a PNG, a damaged one, one it cannot
// read, or what `check` says of its size, found from the header before room is made for a
// single pixel).
bool read_png(const std::string& path, PngImage& image, SizeCheck check, std::string& error);
// The header and the palette only (width, height, indexed, palette): no pixel is read.
bool read_png_header(const std::string& path, PngImage& image, std::string& error);

}  // namespace mximg
