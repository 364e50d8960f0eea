/*
 * Enlarges a frame row by row into one of two alternating buffers, blending colours but taking
 * each index from a single source pixel, since indexes cannot be averaged.
 */
#include "platform/host/scaled_frame.h"

#include <algorithm>

namespace host {

const sim::Frame& FrameScaler::operator()(const sim::Frame& f) {
  // An empty frame has nothing to stretch and goes back as it is.
  if (k_ == 0 || f.width == 0 || f.height == 0) return f;
  const PictureSize p = picture_at(f.width, f.height, k_);
  stretch_.set(f.width, f.height, p.width, p.height);
  sim::Frame& out = out_[next_];
  next_ ^= 1;
  out.width = p.width;
  out.height = p.height;
  out.number = f.number;
  out.completed_at = f.completed_at;
  out.text = f.text;
  out.start_address = f.start_address;
  out.pel_panning = f.pel_panning;
  const size_t n = static_cast<size_t>(p.width) * p.height;
  out.rgb.resize(n);
  out.index.resize(n);
  for (uint32_t y = 0; y < p.height; ++y) {
    uint32_t* rgb = &out.rgb[static_cast<size_t>(y) * p.width];
    uint8_t* index = &out.index[static_cast<size_t>(y) * p.width];
    // Copies the finished row above, so rows must be made from the top down.
    if (stretch_.repeats(y)) {
      std::copy(rgb - p.width, rgb, rgb);
      std::copy(index - p.width, index, index);
      continue;
    }
    stretch_.row(f.rgb.data(), y, rgb);
    const uint8_t* line = &f.index[static_cast<size_t>(stretch_.nearest_line(y)) * f.width];
    for (uint32_t x = 0; x < p.width; ++x) {
      rgb[x] |= 0xFF000000u;
      index[x] = line[stretch_.nearest_column(x)];
    }
  }
  return out;
}

}  // namespace host
