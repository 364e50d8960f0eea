#include "platform/sim/vga_scanout.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {
// line_index_ has room for this width plus 16 bytes, so the two must grow together.
constexpr uint32_t kMaxFrameWidth = 2304;  // 256 character clocks of 9 dots
constexpr uint32_t kMaxFrameHeight = 1024;
}  // namespace

void ScanOut::restart(Time now) {
  next_ = ScanLine{0, 0};
  start_line_clock();
  start_latched_ = 0;
  pan_latched_ = 0;
  row_address_ = 0;
  row_scan_ = 0;
  past_split_ = false;
  frame_open_ = false;
  queue_.clear();
  frames_completed_ = 0;
  completion_due_ = beam_.next_frame_completion(now);
}

// Only the position changes: the latches, the row counters and an open frame carry on.
// completion_due_ is left as it was; display_end_moved recomputes it.
void ScanOut::continue_at(ScanLine next) {
  next_ = next;
  start_line_clock();
}

void ScanOut::start_line_clock() {
  next_clock_ = beam_.line_clock(next_);
  scan_due_ = beam_.time_of(next_clock_);
}

void ScanOut::catch_up(Time now) {
  for (;;) {
    Time t = beam_.time_of(next_clock_);
    if (t > now) {
      scan_due_ = t;
      if (completion_due_ <= now) completion_due_ = beam_.next_frame_completion(now);
      return;
    }
    // Set before the line is processed, because a frame that ends on this line takes it as its
    // completion time.
    line_start_ = t;
    process_line(next_.line);
    if (++next_.line >= beam_.geometry().total_lines) {
      next_.line = 0;
      ++next_.frame;
    }
    next_clock_.advance();
    if (!render_) skip_quiet_lines();
  }
}

// Without pixels to make, a line matters only when it starts a frame, ends the display or
// starts the retrace; the lines between are passed over in one step.
void ScanOut::skip_quiet_lines() {
  const FrameGeometry& geo = beam_.geometry();
  uint32_t total = geo.total_lines;
  uint32_t target = total;  // line 0 of the next frame
  for (uint32_t mark : {geo.display_lines, geo.retrace_start}) {
    if (mark >= next_.line && mark < target) target = mark;
  }
  if (target == next_.line) return;
  next_clock_.advance_by(target - next_.line);
  next_.line = target;
  if (next_.line >= total) {
    next_.line = 0;
    ++next_.frame;
  }
}

void ScanOut::process_line(uint32_t line) {
  const FrameGeometry& geo = beam_.geometry();
  if (line == 0) begin_frame();
  if (line < geo.display_lines) {
    uint32_t lpr = geo.lines_per_row;
    if (frame_open_ && line % lpr == 0 && line / lpr < queue_.building().height) render_line(line / lpr);
    if (line == geo.line_compare) {
      row_address_ = 0;
      row_scan_ = 0;
      past_split_ = true;
    } else {
      uint32_t hw_lines = (regs_.max_scan_line() + 1u) * (regs_.double_scan() ? 2u : 1u);
      if (++row_scan_ >= hw_lines) {
        row_scan_ = 0;
        row_address_ += regs_.offset() * 2u;
      }
    }
  }
  if (line == geo.display_lines && frame_open_) complete_frame(line_start_);
  if (line == geo.retrace_start) start_latched_ = regs_.start_address();
}

void ScanOut::begin_frame() {
  if (frame_open_) complete_frame(line_start_);  // a frame whose display end was never reached
  const FrameGeometry& geo = beam_.geometry();
  Frame& f = queue_.building();
  uint32_t w = std::min(geo.frame_width, kMaxFrameWidth);
  uint32_t h = std::min(geo.frame_height, kMaxFrameHeight);
  if (f.width != w || f.height != h || f.index.size() != static_cast<size_t>(w) * h) {
    f.width = w;
    f.height = h;
    f.index.assign(static_cast<size_t>(w) * h, 0);
    f.rgb.assign(static_cast<size_t>(w) * h, 0xFF000000u);
  }
  f.text = !geo.graphics;
  f.start_address = start_latched_;
  row_address_ = start_latched_;
  row_scan_ = 0;
  past_split_ = false;
  pan_latched_ = regs_.pel_panning();
  f.pel_panning = pan_latched_;
  frame_open_ = true;
}

void ScanOut::complete_frame(Time at) {
  Frame& f = queue_.building();
  f.number = frames_completed_++;
  f.completed_at = at;
  frame_open_ = false;
  queue_.finish();
  if (listener_) listener_(f);
}

uint16_t ScanOut::scan_address(uint32_t ma) const {
  // Doubleword mode scans every fourth byte, where chain-4 puts the CPU's bytes (A & ~3).
  if (regs_.dword_mode()) return static_cast<uint16_t>(ma << 2);
  // The address shifts left and bit 13 or 15 fills bit 0: 2001h becomes 4003h with bit 13, 4002h
  // with bit 15. The cast wraps the result within 64K.
  if (regs_.word_mode()) return static_cast<uint16_t>((ma << 1) | ((ma >> (regs_.address_wrap_15() ? 15 : 13)) & 1));
  return static_cast<uint16_t>(ma);
}

void ScanOut::render_line(uint32_t row) {
  if (!render_) return;
  Frame& f = queue_.building();
  uint32_t* rgb = &f.rgb[static_cast<size_t>(row) * f.width];
  uint8_t* idx = &f.index[static_cast<size_t>(row) * f.width];
  if (regs_.screen_off() || !regs_.palette_source()) {
    // Screen off shows black; with the palette address source clear the attribute controller
    // sends the overscan colour.
    uint8_t c = regs_.screen_off() ? 0 : regs_.attr[kAttrOverscanColor];
    uint32_t v = regs_.screen_off() ? 0xFF000000u : dac_.rgb(c);
    std::fill(idx, idx + f.width, c);
    std::fill(rgb, rgb + f.width, v);
    return;
  }
  const FrameGeometry& geo = beam_.geometry();
  if (!geo.graphics) {
    render_text(rgb, idx, f.width);
  } else if (geo.pixel8) {
    render_graphics8(rgb, idx, f.width);
  } else {
    render_graphics4(rgb, idx, f.width);
  }
}
void ScanOut::render_graphics8(uint32_t* rgb, uint8_t* idx, uint32_t width) {
  uint32_t pan = (past_split_ && regs_.pan_compat()) ? 0 : (pan_latched_ & 7u) >> 1;
  uint32_t chars = (width + pan + 3) / 4;
  const uint8_t* __restrict p0 = memory_.plane(0);
  const uint8_t* __restrict p1 = memory_.plane(1);
  const uint8_t* __restrict p2 = memory_.plane(2);
  const uint8_t* __restrict p3 = memory_.plane(3);
  const uint32_t* __restrict table = dac_.rgb_table();
  const uint32_t ma = row_address_;
  uint8_t* __restrict line = line_index_;
  bool byte_mode = !regs_.dword_mode() && !regs_.word_mode();
  if (byte_mode && pan == 0 && (width & 3) == 0) {
    // The common case: four pixels per address, straight into the frame.
    uint32_t* __restrict out = rgb;
    uint8_t* __restrict ix = idx;
    for (uint32_t c = 0; c < width / 4; ++c) {
      uint16_t a = static_cast<uint16_t>(ma + c);
      uint8_t v0 = p0[a], v1 = p1[a], v2 = p2[a], v3 = p3[a];
      ix[4 * c] = v0;
      ix[4 * c + 1] = v1;
      ix[4 * c + 2] = v2;
      ix[4 * c + 3] = v3;
      out[4 * c] = table[v0];
      out[4 * c + 1] = table[v1];
      out[4 * c + 2] = table[v2];
      out[4 * c + 3] = table[v3];
    }
    return;
  }
  if (byte_mode) {
    for (uint32_t c = 0; c < chars; ++c) {
      uint16_t a = static_cast<uint16_t>(ma + c);
      line[4 * c] = p0[a];
      line[4 * c + 1] = p1[a];
      line[4 * c + 2] = p2[a];
      line[4 * c + 3] = p3[a];
    }
  } else {
    for (uint32_t c = 0; c < chars; ++c) {
      uint16_t a = scan_address(ma + c);
      line[4 * c] = p0[a];
      line[4 * c + 1] = p1[a];
      line[4 * c + 2] = p2[a];
      line[4 * c + 3] = p3[a];
    }
  }
  const uint8_t* __restrict src = line + pan;
  uint32_t* __restrict out = rgb;
  std::memcpy(idx, src, width);
  for (uint32_t j = 0; j < width; ++j) out[j] = table[src[j]];
}

static uint8_t attribute_colour(const VgaRegisters& r, uint8_t c4) {
  uint8_t v = r.attr[c4 & r.attr[kAttrColorPlaneEnable] & 0x0F];
  if (r.p54_select()) v = static_cast<uint8_t>((v & 0x0F) | (r.attr[kAttrColorSelect] & 0x03) << 4);
  return static_cast<uint8_t>((v & 0x3F) | (r.attr[kAttrColorSelect] & 0x0C) << 4);
}

void ScanOut::render_graphics4(uint32_t* rgb, uint8_t* idx, uint32_t width) {
  uint32_t pan = (past_split_ && regs_.pan_compat()) ? 0 : (pan_latched_ & 7u);
  const uint8_t* planes[4] = {memory_.plane(0), memory_.plane(1), memory_.plane(2), memory_.plane(3)};
  for (uint32_t j = 0; j < width; ++j) {
    uint32_t q = j + pan;
    uint16_t a = scan_address(row_address_ + q / 8);
    int bit = 7 - static_cast<int>(q % 8);
    uint8_t c = 0;
    // Plane p supplies bit p, so a dot set in planes 0 and 2 alone gives colour 5.
    for (int p = 0; p < 4; ++p) c |= static_cast<uint8_t>(((planes[p][a] >> bit) & 1) << p);
    idx[j] = attribute_colour(regs_, c);
    rgb[j] = dac_.rgb(idx[j]);
  }
}

void ScanOut::render_text(uint32_t* rgb, uint8_t* idx, uint32_t width) {
  const uint8_t* chars = memory_.plane(0);
  const uint8_t* attrs = memory_.plane(1);
  const uint8_t* font = memory_.plane(2);
  uint32_t font_line = row_scan_ / (regs_.double_scan() ? 2u : 1u);
  uint32_t dpc = beam_.geometry().dots_per_char;
  uint8_t cms = regs_.seq[kSeqCharacterMapSelect];
  uint32_t map_a = ((cms >> 2) & 3) | ((cms >> 3) & 4);
  uint32_t map_b = (cms & 3) | ((cms >> 2) & 4);
  auto map_base = [](uint32_t m) { return (m & 3) * 16384u + (m >> 2) * 8192u; };
  for (uint32_t x = 0, c = 0; x < width; ++c) {
    uint16_t a = scan_address(row_address_ + c);
    uint8_t ch = chars[a], at = attrs[a];
    uint32_t base = map_base((at & 0x08) ? map_a : map_b);
    uint8_t glyph = font[(base + ch * 32u + (font_line & 31)) & 0xFFFF];
    uint8_t fg = at & 0x0F;
    uint8_t bg = regs_.blink_enable() ? (at >> 4) & 7 : at >> 4;
    for (uint32_t d = 0; d < dpc && x < width; ++d, ++x) {
      bool on;
      if (d < 8) {
        on = (glyph >> (7 - d)) & 1;
      } else {
        on = regs_.line_graphics() && ch >= 0xC0 && ch <= 0xDF && (glyph & 1);  // line-drawing characters join
      }
      idx[x] = attribute_colour(regs_, on ? fg : bg);
      rgb[x] = dac_.rgb(idx[x]);
    }
  }
}

}  // namespace sim
