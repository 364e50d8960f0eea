#include "platform/sim/vga.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {
constexpr uint32_t kMaxFrameWidth = 2304;  // 256 character clocks of 9 dots
constexpr uint32_t kMaxFrameHeight = 1024;
}  // namespace

void Vga::reset(Time now) {
  regs_ = VgaRegisters();
  memory_.reset();
  memory_.configure(regs_);
  dac_.reset();
  restart_scan(now);
}

void Vga::restart_scan(Time now) {
  geo_ = compute_geometry(regs_);
  status_from_ = status_until_ = 0;
  epoch_time_ = now;
  epoch_dot_ = 0;
  epoch_frame_ = 0;
  next_frame_ = 0;
  next_line_ = 0;
  restart_line_clock();
  start_latched_ = 0;
  pan_latched_ = 0;
  row_address_ = 0;
  row_scan_ = 0;
  past_split_ = false;
  frame_open_ = false;
  for (Frame& f : frames_) {
    // As after power-on, but the pixel storage is kept for the frames to come.
    std::vector<uint8_t> index = std::move(f.index);
    std::vector<uint32_t> rgb = std::move(f.rgb);
    index.clear();
    rgb.clear();
    f = Frame();
    f.index = std::move(index);
    f.rgb = std::move(rgb);
  }
  building_ = 0;
  frames_completed_ = 0;
  toggle_state_ = false;
  completion_due_ = next_frame_completion(now);
}

// ---- Beam position ------------------------------------------------------------------------------

void LineClock::start(uint64_t dots, uint64_t dots_per_line, uint64_t clock_hz) {
  hz = clock_hz;
  unsigned __int128 p = static_cast<unsigned __int128>(dots) * kPicosPerSecond;
  q = static_cast<uint64_t>(p / hz);
  r = static_cast<uint64_t>(p % hz);
  uint64_t step = dots_per_line * kPicosPerSecond;
  dq = step / hz;
  dr = step % hz;
}

void Vga::restart_line_clock() {
  uint64_t d = (next_frame_ - epoch_frame_) * geo_.dots_per_frame() + static_cast<uint64_t>(next_line_) * geo_.dots_per_line;
  next_clock_.start(d > epoch_dot_ ? d - epoch_dot_ : 0, geo_.dots_per_line, geo_.dot_clock_hz);
  scan_due_ = epoch_time_ + next_clock_.offset();
}

BeamPosition Vga::beam(Time now) const {
  uint64_t d = epoch_dot_ + (now > epoch_time_ ? edges_at(now - epoch_time_, geo_.dot_clock_hz) : 0);
  uint64_t dpf = geo_.dots_per_frame();
  uint64_t fd = d % dpf;
  return BeamPosition{epoch_frame_ + d / dpf, static_cast<uint32_t>(fd / geo_.dots_per_line),
                      static_cast<uint32_t>(fd % geo_.dots_per_line)};
}

Time Vga::dot_time(uint64_t frame, uint32_t line, uint32_t dot) const {
  uint64_t d = (frame - epoch_frame_) * geo_.dots_per_frame() + static_cast<uint64_t>(line) * geo_.dots_per_line + dot;
  if (frame < epoch_frame_ || d < epoch_dot_) return epoch_time_;
  return epoch_time_ + edge_time(d - epoch_dot_, geo_.dot_clock_hz);
}

uint8_t Vga::input_status(Time now) const {
  if (fault_ == RetraceFault::toggle_on_read) return toggle_state_ ? 0x09 : 0x00;
  if (now < status_from_ || now >= status_until_) {
    BeamPosition b = beam(now);
    uint32_t active_dots = geo_.display_chars * geo_.dots_per_char;
    bool active = b.line < geo_.display_lines && b.dot < active_dots;
    uint8_t v = active ? 0x00 : 0x01;
    if (geo_.in_vertical_retrace(b.line)) v |= 0x08;
    status_ = v;
    status_from_ = now;
    status_until_ = active ? dot_time(b.frame, b.line, active_dots) : line_time(b.frame, b.line + 1);
  }
  uint8_t v = status_;
  if (fault_ == RetraceFault::frozen) v &= static_cast<uint8_t>(~0x08);
  return v;
}

Time Vga::next_event(Time now) const {
  BeamPosition b = beam(now);
  uint32_t marks[4] = {0, geo_.display_lines % geo_.total_lines, geo_.retrace_start % geo_.total_lines,
                       (geo_.retrace_start + geo_.retrace_lines) % geo_.total_lines};
  Time best = ~0ULL;
  for (uint32_t line : marks) {
    Time t = line_time(b.frame, line);
    if (t <= now) t = line_time(b.frame + 1, line);
    best = std::min(best, t);
  }
  return best;
}

Time Vga::next_frame_completion(Time now) const {
  BeamPosition b = beam(now);
  uint32_t line = geo_.display_lines < geo_.total_lines ? geo_.display_lines : 0;
  Time t = line_time(b.frame, line);
  return t > now ? t : line_time(b.frame + 1, line);
}

Time Vga::next_retrace_start(Time now) const {
  BeamPosition b = beam(now);
  uint32_t line = geo_.retrace_start % geo_.total_lines;
  Time t = line_time(b.frame, line);
  return t > now ? t : line_time(b.frame + 1, line);
}

void Vga::retime(Time now) {
  catch_up(now);
  BeamPosition b = beam(now);
  FrameGeometry g = compute_geometry(regs_);
  bool timing_changed = g.dot_clock_hz != geo_.dot_clock_hz || g.dots_per_line != geo_.dots_per_line ||
                        g.total_lines != geo_.total_lines;
  geo_ = g;
  status_until_ = 0;  // display end or retrace may have moved
  if (!timing_changed) {
    completion_due_ = next_frame_completion(now);
    return;
  }
  // The counters keep running from where they are; a line counter beyond the new total starts
  // a new frame at once.
  uint64_t frame = b.frame;
  uint32_t line = b.line, dot = std::min(b.dot, g.dots_per_line - 1);
  bool restart = line >= g.total_lines;
  if (restart) {
    ++frame;
    line = 0;
    dot = 0;
  }
  epoch_time_ = now;
  epoch_frame_ = frame;
  epoch_dot_ = static_cast<uint64_t>(line) * g.dots_per_line + dot;
  next_frame_ = frame;
  next_line_ = restart ? 0 : line + 1;  // lines up to the beam's are already scanned
  if (next_line_ >= g.total_lines) {
    next_line_ = 0;
    ++next_frame_;
  }
  restart_line_clock();
  completion_due_ = next_frame_completion(now);
}

void Vga::registers_changed(Time now) {
  memory_.configure(regs_);
  retime(now);
}

// ---- Scan-out -----------------------------------------------------------------------------------

void Vga::catch_up(Time now) {
  for (;;) {
    Time t = epoch_time_ + next_clock_.offset();
    if (t > now) {
      scan_due_ = t;
      if (completion_due_ <= now) completion_due_ = next_frame_completion(now);
      return;
    }
    line_start_ = t;
    process_line(next_line_);
    if (++next_line_ >= geo_.total_lines) {
      next_line_ = 0;
      ++next_frame_;
    }
    next_clock_.advance();
    if (!render_) skip_quiet_lines();
  }
}

// Without pixels to make, a line matters only when it starts a frame, ends the display or
// starts the retrace; the lines between are passed over in one step.
void Vga::skip_quiet_lines() {
  uint32_t total = geo_.total_lines;
  uint32_t target = total;  // line 0 of the next frame
  for (uint32_t mark : {geo_.display_lines, geo_.retrace_start}) {
    if (mark >= next_line_ && mark < target) target = mark;
  }
  if (target == next_line_) return;
  next_clock_.advance_by(target - next_line_);
  next_line_ = target;
  if (next_line_ >= total) {
    next_line_ = 0;
    ++next_frame_;
  }
}

void Vga::process_line(uint32_t line) {
  if (line == 0) begin_frame();
  if (line < geo_.display_lines) {
    uint32_t lpr = geo_.lines_per_row;
    if (frame_open_ && line % lpr == 0 && line / lpr < frames_[building_].height) render_line(line / lpr);
    if (line == geo_.line_compare) {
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
  if (line == geo_.display_lines && frame_open_) complete_frame(line_start_);
  if (line == geo_.retrace_start) start_latched_ = regs_.start_address();
}

void Vga::begin_frame() {
  if (frame_open_) complete_frame(line_start_);  // a frame whose display end was never reached
  Frame& f = frames_[building_];
  uint32_t w = std::min(geo_.frame_width, kMaxFrameWidth);
  uint32_t h = std::min(geo_.frame_height, kMaxFrameHeight);
  if (f.width != w || f.height != h || f.index.size() != static_cast<size_t>(w) * h) {
    f.width = w;
    f.height = h;
    f.index.assign(static_cast<size_t>(w) * h, 0);
    f.rgb.assign(static_cast<size_t>(w) * h, 0xFF000000u);
  }
  f.text = !geo_.graphics;
  f.start_address = start_latched_;
  row_address_ = start_latched_;
  row_scan_ = 0;
  past_split_ = false;
  pan_latched_ = regs_.pel_panning();
  f.pel_panning = pan_latched_;
  frame_open_ = true;
}

void Vga::complete_frame(Time at) {
  Frame& f = frames_[building_];
  f.number = frames_completed_++;
  f.completed_at = at;
  frame_open_ = false;
  building_ ^= 1;
  if (listener_) listener_(f);
}

uint16_t Vga::scan_address(uint32_t ma) const {
  // Doubleword mode scans every fourth byte, where chain-4 puts the CPU's bytes (A & ~3).
  if (regs_.dword_mode()) return static_cast<uint16_t>(ma << 2);
  if (regs_.word_mode()) return static_cast<uint16_t>((ma << 1) | ((ma >> (regs_.address_wrap_15() ? 15 : 13)) & 1));
  return static_cast<uint16_t>(ma);
}

void Vga::render_line(uint32_t row) {
  if (!render_) return;
  Frame& f = frames_[building_];
  uint32_t* rgb = &f.rgb[static_cast<size_t>(row) * f.width];
  uint8_t* idx = &f.index[static_cast<size_t>(row) * f.width];
  if (regs_.screen_off() || !regs_.palette_source()) {
    // Screen off shows black; with the palette address source clear the attribute controller
    // sends the overscan colour.
    uint8_t c = regs_.screen_off() ? 0 : regs_.attr[0x11];
    uint32_t v = regs_.screen_off() ? 0xFF000000u : dac_.rgb(c);
    std::fill(idx, idx + f.width, c);
    std::fill(rgb, rgb + f.width, v);
    return;
  }
  if (!geo_.graphics) {
    render_text(rgb, idx, f.width);
  } else if (geo_.pixel8) {
    render_graphics8(rgb, idx, f.width);
  } else {
    render_graphics4(rgb, idx, f.width);
  }
}

void Vga::render_graphics8(uint32_t* rgb, uint8_t* idx, uint32_t width) {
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
  uint8_t v = r.attr[c4 & r.attr[0x12] & 0x0F];
  if (r.p54_select()) v = static_cast<uint8_t>((v & 0x0F) | (r.attr[0x14] & 0x03) << 4);
  return static_cast<uint8_t>((v & 0x3F) | (r.attr[0x14] & 0x0C) << 4);
}

void Vga::render_graphics4(uint32_t* rgb, uint8_t* idx, uint32_t width) {
  uint32_t pan = (past_split_ && regs_.pan_compat()) ? 0 : (pan_latched_ & 7u);
  const uint8_t* planes[4] = {memory_.plane(0), memory_.plane(1), memory_.plane(2), memory_.plane(3)};
  for (uint32_t j = 0; j < width; ++j) {
    uint32_t q = j + pan;
    uint16_t a = scan_address(row_address_ + q / 8);
    int bit = 7 - static_cast<int>(q % 8);
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p) c |= static_cast<uint8_t>(((planes[p][a] >> bit) & 1) << p);
    idx[j] = attribute_colour(regs_, c);
    rgb[j] = dac_.rgb(idx[j]);
  }
}

void Vga::render_text(uint32_t* rgb, uint8_t* idx, uint32_t width) {
  const uint8_t* chars = memory_.plane(0);
  const uint8_t* attrs = memory_.plane(1);
  const uint8_t* font = memory_.plane(2);
  uint32_t font_line = row_scan_ / (regs_.double_scan() ? 2u : 1u);
  uint32_t dpc = geo_.dots_per_char;
  uint8_t cms = regs_.seq[3];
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

uint8_t Vga::page_pixel(uint16_t page, uint16_t bpl, int x, int y) const {
  uint16_t off = static_cast<uint16_t>(page + static_cast<uint16_t>(y) * bpl + (static_cast<uint16_t>(x) >> 2));
  return memory_.plane(x & 3)[off];
}

// ---- Ports --------------------------------------------------------------------------------------

void Vga::write_crtc(uint8_t value, Time now) {
  uint8_t i = regs_.crtc_index & 0x3F;
  if (i <= 0x07 && regs_.crtc_protected()) {
    // Protected: only the line compare bit 8 in the Overflow register still gets through.
    if (i != 0x07) return;
    value = static_cast<uint8_t>((regs_.crtc[0x07] & ~0x10) | (value & 0x10));
  }
  regs_.crtc[i] = value;
  retime(now);
}

void Vga::write_port(uint16_t port, uint8_t v, Time now) {
  catch_up(now);  // what was scanned before this write shows the old values
  switch (port) {
    case 0x3C0:
      if (!regs_.attr_data_next) {
        regs_.attr_index = v & 0x3F;
        regs_.attr_data_next = true;
      } else {
        regs_.attr[regs_.attr_index & 0x1F] = v;
        regs_.attr_data_next = false;
        if ((regs_.attr_index & 0x1F) == 0x10) retime(now);
      }
      break;
    case 0x3C2:
      regs_.misc = v;
      retime(now);
      break;
    case 0x3C4: regs_.seq_index = v; break;
    case 0x3C5:
      regs_.seq[regs_.seq_index & 7] = v;
      if ((regs_.seq_index & 7) == 2) {
        memory_.set_map_mask(v);  // the drawing routines' most frequent write: nothing else to decode
        break;
      }
      memory_.configure(regs_);
      if ((regs_.seq_index & 7) == 1) retime(now);
      break;
    case 0x3C6: dac_.set_pel_mask(v); break;
    case 0x3C7: dac_.read_index(v); break;
    case 0x3C8: dac_.write_index(v); break;
    case 0x3C9: dac_.write_data(v); break;
    case 0x3CE: regs_.gc_index = v; break;
    case 0x3CF:
      regs_.gc[regs_.gc_index & 0x0F] = v;
      memory_.configure(regs_);
      break;
    case 0x3D4: regs_.crtc_index = v; break;
    case 0x3D5: write_crtc(v, now); break;
    default: break;  // feature control and ports of other adapters
  }
}

uint8_t Vga::read_port(uint16_t port, Time now) {
  switch (port) {
    case 0x3C0: return regs_.attr_index;
    case 0x3C1: return regs_.attr[regs_.attr_index & 0x1F];
    case 0x3C2: return 0x10;  // Input Status #0: switch sense
    case 0x3C4: return regs_.seq_index;
    case 0x3C5: return regs_.seq[regs_.seq_index & 7];
    case 0x3C6: return dac_.pel_mask();
    case 0x3C7: return dac_.state();
    case 0x3C8: return dac_.write_index_value();
    case 0x3C9: return dac_.read_data();
    case 0x3CC: return regs_.misc;
    case 0x3CE: return regs_.gc_index;
    case 0x3CF: return regs_.gc[regs_.gc_index & 0x0F];
    case 0x3D4: return regs_.crtc_index;
    case 0x3D5: return regs_.crtc[regs_.crtc_index & 0x3F];
    case 0x3DA:
      regs_.attr_data_next = false;  // the read puts the attribute flip-flop into the index state
      if (fault_ == RetraceFault::toggle_on_read) toggle_state_ = !toggle_state_;
      return input_status(now);
    default: return 0xFF;
  }
}

}  // namespace sim
