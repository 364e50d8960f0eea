#include "platform/host/gif_file.h"

#include <gif_lib.h>

#include <cstring>
#include <unordered_map>
#include <utility>

namespace host {

namespace {

constexpr uint32_t kShortestDelay = 2;      // centiseconds; browsers slow anything shorter down
constexpr uint32_t kLongestDelay = 65535;   // the field is 16 bits
constexpr uint32_t kNoColour = 0;            // the canvas before the first picture, which covers it

ColorMapObject* make_map(const std::array<uint32_t, 256>& palette) {
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  if (!map) return nullptr;
  for (int i = 0; i < 256; ++i) {
    map->Colors[i].Red = static_cast<GifByteType>(palette[i] >> 16);
    map->Colors[i].Green = static_cast<GifByteType>(palette[i] >> 8);
    map->Colors[i].Blue = static_cast<GifByteType>(palette[i]);
  }
  return map;
}

uint32_t distance(uint32_t a, uint32_t b) {
  int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
  int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
  int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// Pixels of each index, and the colour each index shows; false when one index shows two
// colours.
bool count_colours(const std::vector<uint8_t>& index, const std::vector<uint32_t>& rgb,
                   std::array<uint32_t, 256>& count, std::array<uint32_t, 256>& palette) {
  const size_t n = index.size();
  const uint8_t* idx = index.data();
  const uint32_t* c = rgb.data();
  // Four tallies, so that a run of one index does not wait on its own count at every pixel.
  std::array<std::array<uint32_t, 256>, 4> tally{};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    ++tally[0][idx[i]];
    ++tally[1][idx[i + 1]];
    ++tally[2][idx[i + 2]];
    ++tally[3][idx[i + 3]];
  }
  for (; i < n; ++i) ++tally[0][idx[i]];
  for (int k = 0; k < 256; ++k) count[k] = tally[0][k] + tally[1][k] + tally[2][k] + tally[3][k];
  for (i = 0; i < n; ++i) palette[idx[i]] = c[i] & 0xFFFFFF;
  uint32_t differs = 0;
  for (i = 0; i < n; ++i) differs |= (palette[idx[i]] ^ c[i]) & 0xFFFFFF;
  return differs == 0;
}

}  // namespace

int GifWriter::write_out(GifFileType* gif, const uint8_t* data, int n) {
  auto* self = static_cast<GifWriter*>(gif->UserData);
  return n > 0 && self->file_.write(data, static_cast<size_t>(n)) ? n : 0;
}

bool GifWriter::open(const std::string& path, sim::Time start, std::string& error) {
  abandon();
  path_ = path;
  if (!file_.open(path, error)) return false;
  int err = 0;
  gif_ = EGifOpen(this, write_out, &err);
  if (!gif_) {
    file_.abandon();
    error = path + ": " + GifErrorString(err);
    return false;
  }
  failed_ = false;
  gif_error_ = 0;
  width_ = height_ = 0;
  header_written_ = false;
  boundary_cs_ = to_centiseconds(start);
  held_.valid = candidate_.valid = false;
  last_made_ = nullptr;
  have_pending_text_ = false;
  images_ = written_cs_ = 0;
  return true;
}

void GifWriter::abandon() {
  if (gif_) {
    int err = 0;
    EGifCloseFile(gif_, &err);
    gif_ = nullptr;
  }
  file_.abandon();
}

std::string GifWriter::failure() const {
  if (file_.failed()) return file_.failure();
  return path_ + ": " + (gif_error_ ? GifErrorString(gif_error_) : "cannot write the GIF");
}

bool GifWriter::fail() {
  failed_ = true;
  if (gif_) gif_error_ = gif_->Error;
  return false;
}

bool GifWriter::start_canvas(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || width > 65535 || height > 65535) return false;
  width_ = width;
  height_ = height;
  canvas_rgb_.assign(static_cast<size_t>(width) * height, kNoColour);
  return true;
}

void GifWriter::make_picture(const sim::Frame& f, Picture& out, const Picture* last) const {
  const size_t n = static_cast<size_t>(width_) * height_;
  if (f.width != width_ || f.height != height_) {
    map_scaled(f, out);
  } else if (!map_changed_rows(f, out, out.from_frame && out.index.size() == n ? out : last ? *last : out)) {
    out.index.assign(f.index.begin(), f.index.begin() + static_cast<std::ptrdiff_t>(n));
    out.rgb.assign(f.rgb.begin(), f.rgb.begin() + static_cast<std::ptrdiff_t>(n));
    out.from_frame = true;
    map_whole(out);
  }
  // Unused entries repeat the global table, so that a picture needs its own table only when a
  // colour it shows has changed.
  for (int i = 0; i < 256; ++i)
    if (out.count[i] == 0) out.palette[i] = header_written_ ? global_[i] : 0;
  out.valid = true;
}

bool GifWriter::map_changed_rows(const sim::Frame& f, Picture& out, const Picture& last) const {
  // Only the rows that differ from an earlier frame need looking at pixel by pixel; what the
  // others show is known from that frame's picture. The earlier picture is the one `out` held
  // when it has one (nothing to copy then), else the frame before's.
  const uint32_t w = width_;
  if (!last.from_frame || last.index.size() != static_cast<size_t>(w) * height_) return false;
  std::vector<uint32_t> rows;
  for (uint32_t y = 0; y < height_; ++y) {
    size_t o = static_cast<size_t>(y) * w;
    if (std::memcmp(&f.index[o], &last.index[o], w) != 0 || std::memcmp(&f.rgb[o], &last.rgb[o], w * 4) != 0)
      rows.push_back(y);
  }
  std::array<uint32_t, 256> count = last.count;
  for (uint32_t y : rows)
    for (size_t o = static_cast<size_t>(y) * w, x = 0; x < w; ++x) --count[last.index[o + x]];
  // An index that rows which stay show keeps their colour; one shown only in changed rows may
  // have been given another (a palette load). One index in two colours: the slow way.
  std::array<uint32_t, 256> palette = last.palette;
  std::array<bool, 256> given{};
  for (uint32_t y : rows) {
    for (size_t o = static_cast<size_t>(y) * w, x = 0; x < w; ++x) {
      uint8_t k = f.index[o + x];
      uint32_t c = f.rgb[o + x] & 0xFFFFFF;
      if (count[k] > 0 || given[k]) {
        if (palette[k] != c) return false;
      } else {
        given[k] = true;
        palette[k] = c;
      }
    }
  }
  if (&out != &last) {
    out.index = last.index;
    out.rgb = last.rgb;
  }
  for (uint32_t y : rows) {
    size_t o = static_cast<size_t>(y) * w;
    std::memcpy(&out.index[o], &f.index[o], w);
    std::memcpy(&out.rgb[o], &f.rgb[o], w * 4);
    for (uint32_t x = 0; x < w; ++x) ++count[f.index[o + x]];
  }
  out.count = count;
  out.palette = palette;
  out.from_frame = true;
  return true;
}

void GifWriter::map_scaled(const sim::Frame& f, Picture& out) const {
  const size_t n = static_cast<size_t>(width_) * height_;
  out.index.resize(n);
  out.rgb.resize(n);
  for (uint32_t y = 0; y < height_; ++y) {
    uint32_t sy = static_cast<uint32_t>(static_cast<uint64_t>(y) * f.height / height_);
    for (uint32_t x = 0; x < width_; ++x) {
      uint32_t sx = static_cast<uint32_t>(static_cast<uint64_t>(x) * f.width / width_);
      size_t src = static_cast<size_t>(sy) * f.width + sx, dst = static_cast<size_t>(y) * width_ + x;
      out.index[dst] = f.index[src];
      out.rgb[dst] = f.rgb[src];
    }
  }
  out.from_frame = false;
  map_whole(out);
}

void GifWriter::map_whole(Picture& out) const {
  if (count_colours(out.index, out.rgb, out.count, out.palette)) return;
  // One index, two colours (the colour table changed while the frame was scanned): number the
  // colours themselves instead. A frame shows more than 256 only if the table changed on many
  // lines; the excess takes the nearest colour.
  std::unordered_map<uint32_t, uint8_t> number;
  int colours = 0;
  out.count.fill(0);
  for (size_t i = 0; i < out.index.size(); ++i) {
    uint32_t c = out.rgb[i] & 0xFFFFFF;
    auto it = number.find(c);
    uint8_t v;
    if (it != number.end()) {
      v = it->second;
    } else if (colours < 256) {
      v = static_cast<uint8_t>(colours++);
      out.palette[v] = c;
      number.emplace(c, v);
    } else {
      v = 0;
      for (int k = 1; k < 256; ++k)
        if (distance(out.palette[k], c) < distance(out.palette[v], c)) v = static_cast<uint8_t>(k);
      out.rgb[i] = out.palette[v];  // what the picture shows there
    }
    out.index[i] = v;
    ++out.count[v];
  }
  out.from_frame = false;
}

bool GifWriter::write_picture(const Picture& p, uint32_t delay) {
  uint32_t x0 = 0, y0 = 0, x1 = width_, y1 = height_;  // the rectangle to store, x1 and y1 exclusive
  if (!header_written_) {
    global_ = p.palette;
    ColorMapObject* map = make_map(global_);
    if (!map) return false;
    EGifSetGifVersion(gif_, true);
    int r = EGifPutScreenDesc(gif_, static_cast<int>(width_), static_cast<int>(height_), 8, 0, map);
    GifFreeMapObject(map);
    if (r == GIF_ERROR) return false;
    static const char kApplication[] = "NETSCAPE2.0";
    static const GifByteType kLoopForever[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kApplication) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR)
      return false;
    header_written_ = true;
  } else {
    // The rows that differ from what a viewer shows now, and in them the columns that do.
    x0 = width_, y0 = height_, x1 = 0, y1 = 0;
    for (uint32_t y = 0; y < height_; ++y) {
      const uint32_t* row = &p.rgb[static_cast<size_t>(y) * width_];
      const uint32_t* shown = &canvas_rgb_[static_cast<size_t>(y) * width_];
      if (std::memcmp(row, shown, width_ * sizeof *row) == 0) continue;
      uint32_t first = 0, end = width_;
      while (row[first] == shown[first]) ++first;
      while (row[end - 1] == shown[end - 1]) --end;
      if (first < x0) x0 = first;
      if (end > x1) x1 = end;
      if (y < y0) y0 = y;
      y1 = y + 1;
    }
    if (x1 == 0) x0 = y0 = 0, x1 = y1 = 1;  // nothing changed: one pixel carries the delay
  }

  while (true) {
    uint32_t d = delay > kLongestDelay ? kLongestDelay : delay;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = static_cast<int>(d);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    size_t len = EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_ERROR) return false;

    ColorMapObject* local = p.palette != global_ ? make_map(p.palette) : nullptr;
    // giflib keeps a copy of a picture's own table and, when the next picture has none, drops
    // that copy without freeing it.
    if (!local && gif_->Image.ColorMap) {
      GifFreeMapObject(gif_->Image.ColorMap);
      gif_->Image.ColorMap = nullptr;
    }
    int r = EGifPutImageDesc(gif_, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                             static_cast<int>(y1 - y0), false, local);
    if (local) GifFreeMapObject(local);
    if (r == GIF_ERROR) return false;
    for (uint32_t y = y0; y < y1; ++y) {
      size_t o = static_cast<size_t>(y) * width_ + x0;
      // giflib reads the line without writing to it.
      if (EGifPutLine(gif_, const_cast<GifPixelType*>(&p.index[o]), static_cast<int>(x1 - x0)) == GIF_ERROR)
        return false;
      std::memcpy(&canvas_rgb_[o], &p.rgb[o], (x1 - x0) * sizeof canvas_rgb_[0]);
    }
    ++images_;
    written_cs_ += d;
    delay -= d;
    if (delay == 0) return true;
    x0 = y0 = 0, x1 = y1 = 1;  // a picture held longer than the field allows: repeat it unchanged
  }
}

bool GifWriter::add(const sim::Frame& f, sim::Time end) {
  if (!gif_ || failed_) return false;
  const size_t n = static_cast<size_t>(f.width) * f.height;
  if (n == 0 || f.index.size() < n || f.rgb.size() < n) return true;
  uint64_t c = to_centiseconds(end);
  if (width_ == 0) {
    if (f.text) {  // the canvas waits for the program's first graphics frame
      pending_text_ = f;
      have_pending_text_ = true;
      candidate_end_cs_ = c;
      return true;
    }
    if (!start_canvas(f.width, f.height)) return fail();
  }
  make_picture(f, candidate_, last_made_);
  last_made_ = &candidate_;
  candidate_end_cs_ = c;
  if (c >= boundary_cs_ + kShortestDelay) {
    if (held_.valid && !write_picture(held_, held_delay_)) return fail();
    std::swap(held_, candidate_);
    last_made_ = &held_;
    held_delay_ = static_cast<uint32_t>(c - boundary_cs_);
    boundary_cs_ = c;
    candidate_.valid = false;
  }
  return true;
}

bool GifWriter::finish(std::string& error) {
  if (!gif_) {
    error = path_ + ": not open";
    return false;
  }
  bool ok = !failed_;
  if (ok && width_ == 0) {
    // Only text-mode frames were shown: they make the canvas after all.
    if (!have_pending_text_) {
      error = path_ + ": no frame was displayed";
      abandon();
      return false;
    }
    ok = start_canvas(pending_text_.width, pending_text_.height);
    if (ok) make_picture(pending_text_, candidate_, nullptr);
  }
  if (ok && candidate_.valid) {
    // The last frame has had less than 2/100 s so far. Take what it lacks from the picture
    // before it, or let it replace that picture when that one cannot spare the time.
    uint32_t d = static_cast<uint32_t>(candidate_end_cs_ - boundary_cs_);
    if (d >= kShortestDelay || !held_.valid) {
      if (held_.valid) ok = write_picture(held_, held_delay_);
      std::swap(held_, candidate_);
      held_delay_ = d < kShortestDelay ? kShortestDelay : d;
    } else if (held_delay_ >= kShortestDelay + (kShortestDelay - d)) {
      held_delay_ -= kShortestDelay - d;
      ok = write_picture(held_, held_delay_);
      std::swap(held_, candidate_);
      held_delay_ = kShortestDelay;
    } else {
      std::swap(held_, candidate_);
      held_delay_ += d;
    }
    candidate_.valid = false;
  }
  if (ok && held_.valid) ok = write_picture(held_, held_delay_);
  held_.valid = false;
  if (!ok && gif_) gif_error_ = gif_->Error;
  int err = 0;
  if (EGifCloseFile(gif_, &err) == GIF_ERROR && ok) {
    ok = false;
    gif_error_ = err;
  }
  gif_ = nullptr;
  if (!ok) {
    error = failure();
    abandon();
    return false;
  }
  return file_.commit(error);
}

}  // namespace host
