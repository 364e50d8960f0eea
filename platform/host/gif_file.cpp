#include "platform/host/gif_file.h"

#include <gif_lib.h>

#include <cstring>
#include <unordered_map>
#include <utility>

namespace host {

namespace {

constexpr uint32_t kShortestDelay = 2;      // centiseconds; browsers slow anything shorter down
constexpr uint32_t kLongestDelay = 65535;   // the field is 16 bits
constexpr uint32_t kNoColour = 0xFFFFFFFFu; // never a palette value (those have a zero top byte)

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

void GifWriter::make_picture(const sim::Frame& f, Picture& out) const {
  const size_t n = static_cast<size_t>(width_) * height_;
  out.index.resize(n);
  bool scaled = f.width != width_ || f.height != height_;
  std::array<bool, 256> used{};
  bool conflict = false;
  for (uint32_t y = 0; y < height_; ++y) {
    uint32_t sy = scaled ? static_cast<uint32_t>(static_cast<uint64_t>(y) * f.height / height_) : y;
    for (uint32_t x = 0; x < width_; ++x) {
      uint32_t sx = scaled ? static_cast<uint32_t>(static_cast<uint64_t>(x) * f.width / width_) : x;
      size_t src = static_cast<size_t>(sy) * f.width + sx;
      uint8_t i = f.index[src];
      uint32_t c = f.rgb[src] & 0xFFFFFF;
      if (!used[i]) {
        used[i] = true;
        out.palette[i] = c;
      } else if (out.palette[i] != c) {
        conflict = true;  // the colour table changed while the frame was scanned
      }
      out.index[static_cast<size_t>(y) * width_ + x] = i;
    }
  }
  if (conflict) {
    // One index, two colours: number the colours themselves instead. A frame shows more than
    // 256 only if the table changed on many lines; the excess takes the nearest colour.
    std::unordered_map<uint32_t, uint8_t> number;
    int count = 0;
    for (uint32_t y = 0; y < height_; ++y) {
      uint32_t sy = scaled ? static_cast<uint32_t>(static_cast<uint64_t>(y) * f.height / height_) : y;
      for (uint32_t x = 0; x < width_; ++x) {
        uint32_t sx = scaled ? static_cast<uint32_t>(static_cast<uint64_t>(x) * f.width / width_) : x;
        uint32_t c = f.rgb[static_cast<size_t>(sy) * f.width + sx] & 0xFFFFFF;
        auto it = number.find(c);
        uint8_t v;
        if (it != number.end()) {
          v = it->second;
        } else if (count < 256) {
          v = static_cast<uint8_t>(count++);
          out.palette[v] = c;
          number.emplace(c, v);
        } else {
          v = 0;
          for (int k = 1; k < 256; ++k)
            if (distance(out.palette[k], c) < distance(out.palette[v], c)) v = static_cast<uint8_t>(k);
        }
        out.index[static_cast<size_t>(y) * width_ + x] = v;
      }
    }
    for (int k = count; k < 256; ++k) used[k] = false;
    for (int k = 0; k < count; ++k) used[k] = true;
  }
  // Unused entries repeat the global table, so that a picture needs its own table only when a
  // colour it shows has changed.
  for (int i = 0; i < 256; ++i)
    if (!used[i]) out.palette[i] = header_written_ ? global_[i] : 0;
  out.valid = true;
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
    x0 = width_, y0 = height_, x1 = 0, y1 = 0;
    for (uint32_t y = 0; y < height_; ++y) {
      const uint8_t* row = &p.index[static_cast<size_t>(y) * width_];
      const uint32_t* shown = &canvas_rgb_[static_cast<size_t>(y) * width_];
      for (uint32_t x = 0; x < width_; ++x) {
        if (p.palette[row[x]] != shown[x]) {
          if (x < x0) x0 = x;
          if (x >= x1) x1 = x + 1;
          if (y < y0) y0 = y;
          y1 = y + 1;
        }
      }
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
    int r = EGifPutImageDesc(gif_, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                             static_cast<int>(y1 - y0), false, local);
    if (local) GifFreeMapObject(local);
    if (r == GIF_ERROR) return false;
    std::vector<GifPixelType> line(x1 - x0);
    for (uint32_t y = y0; y < y1; ++y) {
      std::memcpy(line.data(), &p.index[static_cast<size_t>(y) * width_ + x0], line.size());
      if (EGifPutLine(gif_, line.data(), static_cast<int>(line.size())) == GIF_ERROR) return false;
      for (uint32_t x = x0; x < x1; ++x) {
        size_t i = static_cast<size_t>(y) * width_ + x;
        canvas_rgb_[i] = p.palette[p.index[i]];
      }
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
  if (f.width == 0 || f.height == 0 || f.index.size() < static_cast<size_t>(f.width) * f.height) return true;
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
  make_picture(f, candidate_);
  candidate_end_cs_ = c;
  if (c >= boundary_cs_ + kShortestDelay) {
    if (held_.valid && !write_picture(held_, held_delay_)) return fail();
    std::swap(held_, candidate_);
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
    if (ok) make_picture(pending_text_, candidate_);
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
