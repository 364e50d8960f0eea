#include "platform/host/png_file.h"

#include "platform/host/output_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace host {

bool write_png(const std::string& path, uint32_t width, uint32_t height, const uint32_t* rgb, std::string& error) {
  const OutputFile out = output_file(path);
  const std::string& temp = out.write_path;
  // open and fdopen, not fopen: a program's link wraps fopen so that the program reaches only its
  // drive C:, and the runner's outputs go wherever the user asked.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  FILE* f = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (!f) {
    error = path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  volatile bool ok = png && info;  // survives libpng's longjmp
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, f);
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
  if (std::fclose(f) != 0) ok = false;
  if (ok && !out.direct() && std::rename(temp.c_str(), out.final_path.c_str()) != 0) ok = false;
  if (!ok) {
    error = path + ": " + (errno ? std::strerror(errno) : "cannot write PNG");
    if (!out.direct()) std::remove(temp.c_str());
  }
  return ok;
}

}  // namespace host
