#include "platform/host/picture_scale.h"

#include <algorithm>
#include <numeric>

namespace host {

PictureSize base_picture(uint32_t w, uint32_t h) {
  if (w == 0 || h == 0) return {};
  uint32_t m = 1;
  while (static_cast<uint64_t>(m) * w * 3 < static_cast<uint64_t>(h) * 4) ++m;
  return {m * w, static_cast<uint32_t>((static_cast<uint64_t>(m) * w * 3 + 2) / 4)};
}

PicturePlace place_picture(uint32_t w, uint32_t h, uint32_t area_w, uint32_t area_h) {
  PicturePlace p;
  if (w == 0 || h == 0 || area_w == 0 || area_h == 0) return p;
  // The smallest 4:3 picture of whole factors: a x w by b x h with a w / (b h) = 4 / 3.
  const uint64_t g = std::gcd(4ull * h, 3ull * w);
  const uint64_t a = 4ull * h / g, b = 3ull * w / g;
  const uint64_t n = std::min(area_w / (a * w), area_h / (b * h));
  if (n >= 1) {
    p.width = static_cast<uint32_t>(n * a * w);
    p.height = static_cast<uint32_t>(n * b * h);
    p.whole = true;
  } else if (static_cast<uint64_t>(area_w) * 3 > static_cast<uint64_t>(area_h) * 4) {
    p.height = area_h;
    p.width = static_cast<uint32_t>(static_cast<uint64_t>(area_h) * 4 / 3);
  } else {
    p.width = area_w;
    p.height = static_cast<uint32_t>(static_cast<uint64_t>(area_w) * 3 / 4);
  }
  p.x = static_cast<int32_t>((area_w - p.width) / 2);
  p.y = static_cast<int32_t>((area_h - p.height) / 2);
  return p;
}

// Host pixel d covers the source from d S / D to (d + 1) S / D: counted in D-ths of a source
// pixel, [d S, (d + 1) S). Each source pixel it touches weighs the length of its part; the
// weights are rounded so that a host pixel's add up to 256 exactly.
void Stretch::Axis::set(uint32_t source, uint32_t size) {
  first.assign(size, 0);
  count.assign(size, 0);
  offset.assign(size, 0);
  heaviest.assign(size, 0);
  weight.clear();
  for (uint32_t d = 0; d < size; ++d) {
    const uint64_t from = static_cast<uint64_t>(d) * source, to = from + source;
    const uint32_t i0 = static_cast<uint32_t>(from / size), i1 = static_cast<uint32_t>((to - 1) / size);
    first[d] = i0;
    count[d] = i1 - i0 + 1;
    offset[d] = static_cast<uint32_t>(weight.size());
    uint64_t covered = 0;
    uint32_t given = 0, most = 0;
    heaviest[d] = i0;
    for (uint32_t i = i0; i <= i1; ++i) {
      const uint64_t lo = std::max<uint64_t>(static_cast<uint64_t>(i) * size, from);
      const uint64_t hi = std::min<uint64_t>(static_cast<uint64_t>(i + 1) * size, to);
      covered += hi - lo;
      const uint32_t upto = static_cast<uint32_t>((covered * 256 + source / 2) / source);
      weight.push_back(static_cast<uint16_t>(upto - given));
      if (upto - given > most) {
        most = upto - given;
        heaviest[d] = i;
      }
      given = upto;
    }
  }
}

void Stretch::set(uint32_t sw, uint32_t sh, uint32_t w, uint32_t h) {
  if (sw == source_width_ && sh == source_height_ && w == width_ && h == height_) return;
  source_width_ = sw;
  source_height_ = sh;
  width_ = w;
  height_ = h;
  columns_.set(sw, w);
  rows_.set(sh, h);
  line_.assign(sw, 0);
}

namespace {

// The weighted mean of `n` pixels `step` words apart, weights out of 256.
inline uint32_t mix(const uint32_t* p, size_t step, uint32_t n, const uint16_t* w) {
  uint32_t r = 128, g = 128, b = 128;
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t c = p[k * step];
    r += (c >> 16 & 0xFF) * w[k];
    g += (c >> 8 & 0xFF) * w[k];
    b += (c & 0xFF) * w[k];
  }
  return (r >> 8) << 16 | (g >> 8) << 8 | (b >> 8);
}

}  // namespace

void Stretch::row(const uint32_t* frame, uint32_t y, uint32_t* out) {
  const uint32_t n = rows_.count[y];
  const uint32_t* line = frame + static_cast<size_t>(rows_.first[y]) * source_width_;
  if (n > 1) {  // the lines it covers, mixed
    const uint16_t* w = &rows_.weight[rows_.offset[y]];
    for (uint32_t x = 0; x < source_width_; ++x) line_[x] = mix(line + x, source_width_, n, w);
    line = line_.data();
  }
  for (uint32_t x = 0; x < width_; ++x) {
    const uint32_t k = columns_.count[x];
    out[x] = k == 1 ? line[columns_.first[x]] & 0xFFFFFF
                    : mix(line + columns_.first[x], 1, k, &columns_.weight[columns_.offset[x]]);
  }
}

}  // namespace host
