// Where the beam is at any virtual time: dots counted from an epoch that moves only when the
// timing registers change, the times of lines and dots from there, the next retrace, display
// end and frame start, and the bits of Input Status #1 that follow the beam.
#pragma once

#include <cstdint>

#include "platform/sim/clock.h"
#include "platform/sim/vga_timing.h"

namespace sim {

// Start times of consecutive scan lines without a division per line: the time of the line is
// epoch + q + (r != 0), where q * hz + r = dots since the epoch * 10^12.
struct LineClock {
  uint64_t q = 0, r = 0, dq = 0, dr = 0, hz = 1;
  void start(uint64_t dots, uint64_t dots_per_line, uint64_t clock_hz);
  void advance() {
    q += dq;
    r += dr;
    if (r >= hz) {
      r -= hz;
      ++q;
    }
  }
  void advance_by(uint64_t lines) {
    q += lines * dq;
    uint64_t rr = r + lines * dr;  // lines < 2^16 and dr < hz < 2^25: no overflow
    q += rr / hz;
    r = rr % hz;
  }
  Time offset() const { return q + (r != 0); }
};

struct BeamPosition {
  uint64_t frame;  // frames begun since the timing epoch chain started
  uint32_t line;   // scan line, 0 = first displayed line
  uint32_t dot;    // dot within the line, 0 = first displayed dot
};

// A scan line of a frame: where scan-out goes on.
struct ScanLine {
  uint64_t frame;
  uint32_t line;
};

class VgaBeam {
 public:
  // Frame 0, line 0 begins at `now`, in the timing of g.
  void restart(const FrameGeometry& g, Time now);
  // New register values. When the dot clock, the line length or the total changed, the counters
  // go on from where they are (a line counter beyond the new total starts a new frame at once)
  // in the new timing from `now`; then the result is true and *next is the first line not yet
  // begun under the old timing, where scan-out goes on.
  bool retime(const FrameGeometry& g, Time now, ScanLine* next);

  const FrameGeometry& geometry() const { return geo_; }
  BeamPosition position(Time now) const;
  Time line_time(uint64_t frame, uint32_t line) const { return dot_time(frame, line, 0); }
  Time dot_time(uint64_t frame, uint32_t line, uint32_t dot) const;
  LineClock line_clock(ScanLine from) const;  // start times of the lines from `from` on
  Time time_of(const LineClock& c) const { return epoch_time_ + c.offset(); }

  Time next_event(Time now) const;  // the next retrace start or end, display end or frame start
  Time next_frame_completion(Time now) const;  // the next display end
  Time next_retrace_start(Time now) const;
  // Input Status #1 bits 0 (display disabled) and 3 (vertical retrace) as the beam gives them.
  uint8_t status(Time now) const;

 private:
  FrameGeometry geo_;
  Time epoch_time_ = 0;
  uint64_t epoch_dot_ = 0;    // dot within the frame at the epoch
  uint64_t epoch_frame_ = 0;  // frame number at the epoch

  // The status bits stay the same from one read to the next until the beam leaves the active
  // part of its line or starts the next line; a polling loop reads them thousands of times in
  // between, so the last answer is kept with the times it holds for.
  mutable Time status_from_ = 0, status_until_ = 0;
  mutable uint8_t status_ = 0;
};

}  // namespace sim
