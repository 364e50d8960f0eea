/*
 * Decodes PNG and GIF files through libpng and giflib into the same packed 0xRRGGBB pixels, so a
 * picture from either format can be compared by its rgb vector alone, and measures where one
 * colour lies in such a picture. Both readers check the declared size against one limit before
 * they decode, and report failure by returning false with a message that begins with the path.
 */
#include "tests/host/image_files.h"

#include <gif_lib.h>
#include <png.h>

#include <cstring>

namespace hosttest {

// The pictures the tests read are the runner's and DOSBox's, of a display: one larger than this
// is refused before room is made for it.
constexpr uint32_t kMostSide = 4096;

bool read_png(const std::string& path, Image& out, std::string& error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    error = path + ": " + img.message;
    return false;
  }
  // Only the header has been read here, so the size can be judged before the buffer is allocated;
  // libpng still holds its read state, which this early return has to free.
  if (img.width > kMostSide || img.height > kMostSide) {
    error = path + ": larger than any picture a run writes";
    png_image_free(&img);
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which computes from it; libpng then converts
  // what the file stores to three bytes a pixel.
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
    error = path + ": " + img.message;
    png_image_free(&img);
    return false;
  }
  out.width = img.width;
  out.height = img.height;
  out.rgb.resize(static_cast<size_t>(img.width) * img.height);
  for (size_t i = 0; i < out.rgb.size(); ++i)
    out.rgb[i] = static_cast<uint32_t>(buf[3 * i]) << 16 | static_cast<uint32_t>(buf[3 * i + 1]) << 8 | buf[3 * i + 2];
  return true;
}

bool read_gif(const std::string& path, GifAnimation& out, std::string& error) {
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  if (!gif) {
    error = path + ": " + GifErrorString(err);
    return false;
  }
  if (gif->SWidth > static_cast<int>(kMostSide) || gif->SHeight > static_cast<int>(kMostSide)) {
    error = path + ": larger than any picture a run writes";
    DGifCloseFile(gif, &err);
    return false;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    error = path + ": " + GifErrorString(gif->Error);
    DGifCloseFile(gif, &err);
    return false;
  }
  // Starting afresh keeps a reused object from collecting the pictures of two files.
  out = GifAnimation();
  out.width = static_cast<uint32_t>(gif->SWidth);
  out.height = static_cast<uint32_t>(gif->SHeight);
  // One canvas lives through the whole loop: a picture that stores only a small rectangle changes
  // those pixels and inherits the rest from the pictures before it.
  Image canvas;
  canvas.width = out.width;
  canvas.height = out.height;
  canvas.rgb.assign(static_cast<size_t>(out.width) * out.height, 0);
  bool ok = true;
  for (int i = 0; i < gif->ImageCount && ok; ++i) {
    const SavedImage& s = gif->SavedImages[i];
    for (int e = 0; e < s.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = s.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 && std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
        out.loops = true;
    }
    // A picture without a graphics control extension leaves these defaults as they are, so it
    // still adds a delay of 0 and the vectors stay in step.
    GraphicsControlBlock gcb{};
    gcb.DelayTime = 0;
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    out.delays.push_back(gcb.DelayTime);
    out.disposals.push_back(gcb.DisposalMode);
    const ColorMapObject* map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = s.ImageDesc;
    out.rects.push_back({d.Left, d.Top, d.Width, d.Height});
    out.local_tables.push_back(d.ColorMap != nullptr);
    if (!map || d.Left < 0 || d.Top < 0 || d.Left + d.Width > gif->SWidth || d.Top + d.Height > gif->SHeight) {
      error = path + ": picture " + std::to_string(i) + " lies outside the canvas or has no colour table";
      ok = false;
      break;
    }
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        // The raster's rows are d.Width long, not the canvas's width, hence the two different
        // strides.
        int v = s.RasterBits[y * d.Width + x];
        if (v >= map->ColorCount) {
          error = path + ": pixel value beyond the colour table";
          ok = false;
          break;
        }
        const GifColorType& c = map->Colors[v];
        canvas.rgb[static_cast<size_t>(d.Top + y) * out.width + d.Left + x] =
            static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8 | c.Blue;
      }
    out.pictures.push_back(canvas);
  }
  DGifCloseFile(gif, &err);
  return ok;
}

bool find_colour(const Image& im, uint32_t rgb, Box& box) {
  // The box starts inside out, so the first match sets all four sides: a lone pixel at (5, 7)
  // gives 5, 7, 6, 8 and a count of 1.
  box = Box{im.width, im.height, 0, 0, 0};
  for (uint32_t y = 0; y < im.height; ++y)
    for (uint32_t x = 0; x < im.width; ++x)
      if (im.at(x, y) == rgb) {
        ++box.count;
        if (x < box.x0) box.x0 = x;
        if (y < box.y0) box.y0 = y;
        if (x + 1 > box.x1) box.x1 = x + 1;
        if (y + 1 > box.y1) box.y1 = y + 1;
      }
  return box.count > 0;
}

}  // namespace hosttest
