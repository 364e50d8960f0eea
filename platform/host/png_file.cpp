#include "platform/host/png_file.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace host {

namespace {

void write_to_output(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<OutputFile*>(png_get_io_ptr(png));
  if (!out->write(data, n)) png_error(png, "write failed");
}

void flush_nothing(png_structp) {}

}  // namespace

bool encode_png(OutputFile& out, uint32_t width, uint32_t height, const uint32_t* rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  volatile bool ok = png && info;  // survives libpng's longjmp
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_set_write_fn(png, &out, write_to_output, flush_nothing);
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
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return ok;
}

bool write_png(const std::string& path, uint32_t width, uint32_t height, const uint32_t* rgb, std::string& error) {
  OutputFile out;
  if (!out.open(path, error)) return false;
  if (!encode_png(out, width, height, rgb)) {
    error = out.failed() ? out.failure() : path + ": cannot encode the PNG";
    out.abandon();
    return false;
  }
  return out.commit(error);
}

}  // namespace host
