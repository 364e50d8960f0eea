#include "platform/host/png_file.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <vector>

namespace host {

namespace {

void write_to_output(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<OutputFile*>(png_get_io_ptr(png));
  if (!out->write(data, n)) png_error(png, "write failed");
}

void flush_nothing(png_structp) {}

constexpr uint32_t kUnseen = 0xFFFFFFFFu;  // never a colour (those have a zero top byte here)

// The colour each DAC index showed in the frame; false when one index showed two colours (the
// table was changed while the frame was scanned).
bool frame_palette(const sim::Frame& f, std::array<png_color, 256>& palette, int& entries) {
  std::array<uint32_t, 256> colour;
  colour.fill(kUnseen);
  const size_t n = static_cast<size_t>(f.width) * f.height;
  const uint8_t* index = f.index.data();
  const uint32_t* rgb = f.rgb.data();
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = rgb[i] & 0xFFFFFF;
    uint32_t& seen = colour[index[i]];
    if (seen != c) {
      if (seen != kUnseen) return false;
      seen = c;
    }
  }
  entries = 0;
  for (int k = 0; k < 256; ++k) {
    uint32_t c = colour[k] == kUnseen ? 0 : colour[k];
    palette[k] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)};
    if (colour[k] != kUnseen) entries = k + 1;
  }
  if (entries == 0) entries = 1;  // a PLTE chunk holds one entry at least
  return true;
}

// libpng's set-up shared by both kinds; `body` writes the header and rows. False after a
// failed write or libpng's own error.
template <typename Body>
bool encode(OutputFile& out, Body body) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = png && info;  // survives libpng's longjmp
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_set_write_fn(png, &out, write_to_output, flush_nothing);
    body(png, info);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return ok;
}

bool encode_rgb(OutputFile& out, uint32_t width, uint32_t height, const uint32_t* rgb, int level) {
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  return encode(out, [&](png_structp png, png_infop info) {
    if (level >= 0) png_set_compression_level(png, level);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t c = rgb[static_cast<size_t>(y) * width + x];
        row[3 * x] = static_cast<uint8_t>(c >> 16);
        row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(c);
      }
      png_write_row(png, row.data());
    }
  });
}

}  // namespace

bool encode_png(OutputFile& out, uint32_t width, uint32_t height, const uint32_t* rgb) {
  return encode_rgb(out, width, height, rgb, -1);
}

bool encode_png(OutputFile& out, const sim::Frame& f) {
  std::array<png_color, 256> palette;
  int entries = 0;
  if (f.index.size() < static_cast<size_t>(f.width) * f.height || !frame_palette(f, palette, entries))
    return encode_rgb(out, f.width, f.height, f.rgb.data(), Z_BEST_SPEED);
  return encode(out, [&](png_structp png, png_infop info) {
    // Row filters only help smooth colour gradients, not indices; the fastest level still
    // packs a frame's runs of one colour well.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, f.width, f.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), entries);
    png_write_info(png, info);
    for (uint32_t y = 0; y < f.height; ++y)
      png_write_row(png, const_cast<png_bytep>(&f.index[static_cast<size_t>(y) * f.width]));
  });
}

namespace {

template <typename Encode>
bool write_whole(const std::string& path, std::string& error, Encode encode_into) {
  OutputFile out;
  if (!out.open(path, error)) return false;
  if (!encode_into(out)) {
    error = out.failed() ? out.failure() : path + ": cannot encode the PNG";
    out.abandon();
    return false;
  }
  return out.commit(error);
}

}  // namespace

bool write_png(const std::string& path, uint32_t width, uint32_t height, const uint32_t* rgb, std::string& error) {
  return write_whole(path, error, [&](OutputFile& out) { return encode_png(out, width, height, rgb); });
}

bool write_png(const std::string& path, const sim::Frame& frame, std::string& error) {
  return write_whole(path, error, [&](OutputFile& out) { return encode_png(out, frame); });
}

}  // namespace host
