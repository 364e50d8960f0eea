/*
 * Reads a PNG through libpng into a PngImage: palette indices for an indexed picture, four bytes
 * of RGBA a pixel for the rest. Both public functions go through read, which checks the signature,
 * takes size and palette, asks the caller's size check, and then, if pixels are wanted, sets the
 * conversions and decodes the rows. A libpng error jumps back to the setjmp in read, so success,
 * refusal and damage all leave by the same clean-up.
 */
#include "tools/mximg/png_input.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace mximg {

namespace {

struct ErrorSink {
  std::string message;
};

// libpng requires that an error handler does not return. The message is copied into the sink
// first, as read reports it after the jump.
void on_error(png_structp png, png_const_charp message) {
  static_cast<ErrorSink*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

namespace {

// `check` null: the header and the palette only.
bool read(const std::string& path, PngImage& image, SizeCheck check, bool pixels, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  uint8_t signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, f) != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
    std::fclose(f);
    error = "not a PNG file";
    return false;
  }
  ErrorSink sink;
  std::string refused;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Declared before the setjmp so that a jump out of png_read_image does not skip its destructor.
  std::vector<png_bytep> rows;
  // volatile because it is used on both sides of the longjmp.
  volatile bool ok = png != nullptr && info != nullptr;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, f);
    // The 8 signature bytes are already consumed, and libpng must not look for them again.
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    image.width = w;
    image.height = h;
    image.indexed = type == PNG_COLOR_TYPE_PALETTE;
    if (image.indexed) {
      png_colorp plte = nullptr;
      int n = 0;
      png_get_PLTE(png, info, &plte, &n);
      for (int i = 0; i < n; ++i) image.palette.push_back({to6(plte[i].red), to6(plte[i].green), to6(plte[i].blue)});
    }
    // The header says how large the picture is: one too large for the caller is refused before
    // its rows are made room for (a picture of 40,000 x 40,000 would take 6.4 GB).
    if (pixels && check != nullptr) refused = check(w, h);
    if (!refused.empty()) ok = false;
  }
  if (ok && pixels) {
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    const png_uint_32 h = image.height;
    if (image.indexed) {
      // Spreads pixels of 1, 2 or 4 bits to a byte each, so that indices holds one entry a pixel.
      if (depth < 8) png_set_packing(png);
    } else {
      if (depth == 16) png_set_strip_16(png);
      if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
      if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
      // Opaque alpha is added where none exists, so that main can step through rgba by fours.
      if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    std::vector<uint8_t>& bytes = image.indexed ? image.indices : image.rgba;
    // The buffer gets its final size before the row pointers are taken into it; growing it later
    // would leave them dangling.
    bytes.assign(row_bytes * h, 0);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = bytes.data() + y * row_bytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr, nullptr);
  std::fclose(f);
  // Tested first because a refusal clears ok as well and would otherwise be reported as damage.
  if (!refused.empty()) {
    error = refused;
  } else if (!ok) {
    error = "damaged PNG file" + (sink.message.empty() ? std::string() : " (" + sink.message + ")");
  }
  return ok;
}

}  // namespace

bool read_png(const std::string& path, PngImage& image, SizeCheck check, std::string& error) {
  return read(path, image, check, true, error);
}

bool read_png_header(const std::string& path, PngImage& image, std::string& error) {
  return read(path, image, nullptr, false, error);
}

}  // namespace mximg
