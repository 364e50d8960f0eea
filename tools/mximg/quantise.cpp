/*
 * Turns 6-bit RGB pixels into palette indices through one shared nearest-colour search, against
 * either a given palette or one made here. Quantising first counts the distinct colours of the
 * opaque pixels; if they fit the room they become the palette unchanged, otherwise median cut
 * reorders that list into contiguous boxes and averages each. Transparent pixels stay out of both
 * the counting and the search and keep index 0.
 */
#include "tools/mximg/quantise.h"

#include <algorithm>
#include <unordered_map>

namespace mximg {

namespace {

// Packs the 6-bit components without overlap, so equal keys mean equal colours: (1, 2, 3) gives
// 4096 + 128 + 3 = 4227.
uint32_t key(const Rgb6& c) { return static_cast<uint32_t>(c.r) << 12 | c.g << 6 | c.b; }

uint8_t channel(const Rgb6& c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

uint32_t distance(const Rgb6& a, const Rgb6& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

struct Weighted {
  Rgb6 colour;
  uint64_t pixels;
};

// The distinct colours of the opaque pixels, in the order they first appear.
std::vector<Weighted> distinct(const std::vector<Rgb6>& colours, const std::vector<bool>& transparent) {
  std::vector<Weighted> out;
  std::unordered_map<uint32_t, size_t> where;
  for (size_t i = 0; i < colours.size(); ++i) {
    if (transparent[i]) continue;
    // emplace leaves an existing entry alone, so `it` leads to the colour's position in `out`
    // whether it is new or seen before.
    auto [it, fresh] = where.emplace(key(colours[i]), out.size());
    if (fresh) out.push_back({colours[i], 0});
    ++out[it->second].pixels;
  }
  return out;
}

// A box of colours [begin, end) of the working list.
struct Box {
  size_t begin, end;
  uint64_t pixels;
  int axis;       // the widest
  int width;      // its range on that axis
};

Box measure(const std::vector<Weighted>& c, size_t begin, size_t end) {
  // The width starts at -1 so that even a single colour, whose range is 0, sets it; a tie keeps
  // the earlier axis.
  Box b{begin, end, 0, 0, -1};
  uint8_t lo[3] = {63, 63, 63}, hi[3] = {0, 0, 0};
  for (size_t i = begin; i < end; ++i) {
    b.pixels += c[i].pixels;
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], channel(c[i].colour, a));
      hi[a] = std::max(hi[a], channel(c[i].colour, a));
    }
  }
  for (int a = 0; a < 3; ++a)
    if (hi[a] - lo[a] > b.width) {
      b.width = hi[a] - lo[a];
      b.axis = a;
    }
  if (b.width <= 0) b.axis = 0;
  return b;
}

std::vector<Rgb6> median_cut(std::vector<Weighted> c, unsigned most) {
  std::vector<Box> boxes = {measure(c, 0, c.size())};
  while (boxes.size() < most) {
    // The widest box that holds more than one colour; on a tie the one with more pixels.
    size_t pick = boxes.size();
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].end - boxes[i].begin < 2) continue;
      if (pick == boxes.size() || boxes[i].width > boxes[pick].width ||
          (boxes[i].width == boxes[pick].width && boxes[i].pixels > boxes[pick].pixels))
        pick = i;
    }
    if (pick == boxes.size()) break;
    // A copy, since boxes[pick] is overwritten below while b.end is still needed.
    const Box b = boxes[pick];
    // Only this box's range is reordered, so the other boxes keep their colours.
    std::stable_sort(c.begin() + long(b.begin), c.begin() + long(b.end), [&](const Weighted& x, const Weighted& y) {
      const uint8_t vx = channel(x.colour, b.axis), vy = channel(y.colour, b.axis);
      return vx != vy ? vx < vy : key(x.colour) < key(y.colour);
    });
    // The pixel-weighted median, with at least one colour on each side.
    size_t cut = b.begin + 1;
    // With 1, 3, 2 and 2 pixels the total is 8: `below` grows from 1 to 4 and the loop stops with
    // two colours and 4 pixels on each side.
    uint64_t below = c[b.begin].pixels;
    while (cut < b.end - 1 && 2 * below < b.pixels) below += c[cut++].pixels;
    boxes[pick] = measure(c, b.begin, cut);
    boxes.push_back(measure(c, cut, b.end));
  }
  std::vector<Rgb6> palette;
  for (const Box& b : boxes) {
    uint64_t sum[3] = {0, 0, 0};
    for (size_t i = b.begin; i < b.end; ++i)
      for (int a = 0; a < 3; ++a) sum[a] += channel(c[i].colour, a) * c[i].pixels;
    // Adding half the divisor rounds to nearest: 3 pixels of 10 and 1 of 20 sum to 50, and (50 +
    // 2) / 4 gives 13.
    auto mean = [&](int a) { return static_cast<uint8_t>((sum[a] + b.pixels / 2) / b.pixels); };
    palette.push_back({mean(0), mean(1), mean(2)});
  }
  return palette;
}

// Each pixel to the nearest of the candidates, which are palette entries base, base + 1, ...;
// transparent ones to 0.
std::vector<uint8_t> nearest(const std::vector<Rgb6>& colours, const std::vector<bool>& transparent, const Rgb6* candidates,
                             size_t count, size_t base) {
  std::unordered_map<uint32_t, uint8_t> memo;
  std::vector<uint8_t> out(colours.size(), 0);
  for (size_t i = 0; i < colours.size(); ++i) {
    if (transparent[i]) continue;
    // The search runs once per distinct colour; later pixels reuse its answer.
    auto [it, fresh] = memo.emplace(key(colours[i]), 0);
    if (fresh) {
      size_t best = 0;
      for (size_t p = 1; p < count; ++p)
        if (distance(colours[i], candidates[p]) < distance(colours[i], candidates[best])) best = p;
      it->second = static_cast<uint8_t>(base + best);
    }
    out[i] = it->second;
  }
  return out;
}

bool any(const std::vector<bool>& v) { return std::find(v.begin(), v.end(), true) != v.end(); }

}  // namespace

Indexed map_to_palette(const std::vector<Rgb6>& colours, const std::vector<bool>& transparent, const std::vector<Rgb6>& palette,
                       size_t first_entry) {
  Indexed out;
  out.first = static_cast<unsigned>(first_entry);
  out.palette.assign(palette.begin() + long(first_entry), palette.end());
  // Pointer, count and base all move by `from`, so the indices still refer to the whole palette.
  const size_t from = std::max<size_t>(first_entry, any(transparent) ? 1 : 0);
  out.indices = nearest(colours, transparent, palette.data() + from, palette.size() - from, from);
  return out;
}

Indexed quantise(const std::vector<Rgb6>& colours, const std::vector<bool>& transparent, unsigned most_colours, unsigned first) {
  // Colour 0 is kept for the transparent pixels when the colours start at 0.
  const bool reserve = first == 0 && any(transparent);
  // The reserved entry counts against the limit: 256 colours from entry 0 with transparent pixels
  // leave 255.
  const unsigned room = std::min(most_colours, 256 - first) - (reserve ? 1 : 0);
  std::vector<Weighted> d = distinct(colours, transparent);
  Indexed out;
  out.first = first;
  if (reserve) out.palette.push_back(Rgb6{});
  std::vector<Rgb6> chosen;
  if (d.size() <= room) {
    for (const Weighted& w : d) chosen.push_back(w.colour);
  } else {
    chosen = median_cut(d, room);
  }
  out.palette.insert(out.palette.end(), chosen.begin(), chosen.end());
  // When the colours all fitted, each opaque pixel finds its own at distance 0.
  out.indices = nearest(colours, transparent, chosen.data(), chosen.size(), first + (reserve ? 1 : 0));
  return out;
}

}  // namespace mximg
