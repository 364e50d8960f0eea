/*
 * Converts between virtual time and beam position by integer arithmetic on a dot count. An epoch
 * ties one instant to a dot of a frame; position() counts dots forward from it, and dot_time()
 * turns a dot back into a time. restart() sets the epoch, and retime() moves it only when the
 * timing changes, so both directions use one dot clock between epochs. The event queries and the
 * cached status bits are built on those two conversions.
 */
#include "platform/sim/vga_beam.h"

#include <algorithm>

#include "platform/ports.h"

namespace sim {

void LineClock::start(uint64_t dots, uint64_t dots_per_line, uint64_t clock_hz) {
  hz = clock_hz;
  // The product passes 64 bits after about 18 million dots, hence the 128-bit step. Keeping the
  // remainder lets advance() add lines without drift: 800 dots at 25175000 Hz give dq = 31777557
  // and dr = 2525000.
  unsigned __int128 p = static_cast<unsigned __int128>(dots) * kPicosPerSecond;
  q = static_cast<uint64_t>(p / hz);
  r = static_cast<uint64_t>(p % hz);
  uint64_t step = dots_per_line * kPicosPerSecond;
  dq = step / hz;
  dr = step % hz;
}

void VgaBeam::restart(const FrameGeometry& g, Time now) {
  geo_ = g;
  status_from_ = status_until_ = 0;
  epoch_time_ = now;
  epoch_dot_ = 0;
  epoch_frame_ = 0;
}

bool VgaBeam::retime(const FrameGeometry& g, Time now, ScanLine* next) {
  // Must come before geo_ is replaced: the dots elapsed since the epoch ran at the old clock.
  BeamPosition b = position(now);
  bool timing_changed = g.dot_clock_hz != geo_.dot_clock_hz || g.dots_per_line != geo_.dots_per_line ||
                        g.total_lines != geo_.total_lines;
  geo_ = g;
  status_until_ = 0;  // display end or retrace may have moved
  if (!timing_changed) return false;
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
  *next = ScanLine{frame, restart ? 0 : line + 1};  // lines up to the beam's are already scanned
  if (next->line >= g.total_lines) *next = ScanLine{frame + 1, 0};
  return true;
}

BeamPosition VgaBeam::position(Time now) const {
  uint64_t d = epoch_dot_ + (now > epoch_time_ ? edges_at(now - epoch_time_, geo_.dot_clock_hz) : 0);
  uint64_t dpf = geo_.dots_per_frame();
  uint64_t fd = d % dpf;
  return BeamPosition{epoch_frame_ + d / dpf, static_cast<uint32_t>(fd / geo_.dots_per_line),
                      static_cast<uint32_t>(fd % geo_.dots_per_line)};
}

Time VgaBeam::dot_time(uint64_t frame, uint32_t line, uint32_t dot) const {
  uint64_t d = (frame - epoch_frame_) * geo_.dots_per_frame() + static_cast<uint64_t>(line) * geo_.dots_per_line + dot;
  // Dots before the epoch have no time in this timing, so they collapse to the epoch; the test
  // also discards a wrapped frame difference.
  if (frame < epoch_frame_ || d < epoch_dot_) return epoch_time_;
  return epoch_time_ + edge_time(d - epoch_dot_, geo_.dot_clock_hz);
}

LineClock VgaBeam::line_clock(ScanLine from) const {
  uint64_t d = (from.frame - epoch_frame_) * geo_.dots_per_frame() + static_cast<uint64_t>(from.line) * geo_.dots_per_line;
  LineClock c;
  c.start(d > epoch_dot_ ? d - epoch_dot_ : 0, geo_.dots_per_line, geo_.dot_clock_hz);
  return c;
}

Time VgaBeam::next_event(Time now) const {
  BeamPosition b = position(now);
  uint32_t marks[4] = {0, geo_.display_lines % geo_.total_lines, geo_.retrace_start % geo_.total_lines,
                       (geo_.retrace_start + geo_.retrace_lines) % geo_.total_lines};
  Time best = ~0ULL;
  for (uint32_t line : marks) {
    Time t = line_time(b.frame, line);
    // Strictly later than `now`, so a caller stepping from event to event always advances.
    if (t <= now) t = line_time(b.frame + 1, line);
    best = std::min(best, t);
  }
  return best;
}

Time VgaBeam::next_frame_completion(Time now) const {
  BeamPosition b = position(now);
  uint32_t line = geo_.display_lines < geo_.total_lines ? geo_.display_lines : 0;
  Time t = line_time(b.frame, line);
  return t > now ? t : line_time(b.frame + 1, line);
}

Time VgaBeam::next_retrace_start(Time now) const {
  BeamPosition b = position(now);
  uint32_t line = geo_.retrace_start % geo_.total_lines;
  Time t = line_time(b.frame, line);
  return t > now ? t : line_time(b.frame + 1, line);
}

uint8_t VgaBeam::status(Time now) const {
  if (now < status_from_ || now >= status_until_) {
    BeamPosition b = position(now);
    uint32_t active_dots = geo_.display_chars * geo_.dots_per_char;
    bool active = b.line < geo_.display_lines && b.dot < active_dots;
    uint8_t v = active ? 0x00 : kDisplayDisabled;
    if (geo_.in_vertical_retrace(b.line)) v |= kVerticalRetrace;
    status_ = v;
    status_from_ = now;
    // A line number equal to the total is fine here, as dot_time() counts straight on into the
    // next frame.
    status_until_ = active ? dot_time(b.frame, b.line, active_dots) : line_time(b.frame, b.line + 1);
  }
  return status_;
}

}  // namespace sim
