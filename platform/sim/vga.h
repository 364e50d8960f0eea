// The VGA as one chip: register files with their port behaviour, display memory, the colour
// table, the beam position derived from virtual time, and line-by-line scan-out into frames.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/sim/clock.h"
#include "platform/sim/frame.h"
#include "platform/sim/vga_dac.h"
#include "platform/sim/vga_memory.h"
#include "platform/sim/vga_registers.h"
#include "platform/sim/vga_timing.h"

namespace sim {

// Adapters that break the retrace bit, for testing the code that waits on it.
enum class RetraceFault : uint8_t {
  none,
  frozen,         // Input Status #1 bit 3 never changes (always 0)
  toggle_on_read, // bits 0 and 3 toggle on every read of 3DAh, whatever the beam does
};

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

class Vga {
 public:
  using FrameListener = std::function<void(const Frame&)>;

  void reset(Time now);
  // Scan-out begins anew at `now` from line 0 of frame 0, in the mode the registers now hold.
  void restart_scan(Time now);
  void write_port(uint16_t port, uint8_t value, Time now);
  uint8_t read_port(uint16_t port, Time now);

  // Display memory through the CPU window. Writes first show the lines that are due.
  uint8_t mem_read(uint16_t offset) { return memory_.read(offset); }
  void mem_write(uint16_t offset, uint8_t value, Time now) {
    if (now >= scan_due_) catch_up(now);
    memory_.write(offset, value);
  }
  VgaMemory& memory() { return memory_; }
  const VgaMemory& memory() const { return memory_; }

  // Scan-out: render every line whose start lies at or before now.
  void catch_up(Time now);
  Time scan_due() const { return scan_due_; }
  Time completion_due() const { return completion_due_; }  // when the next frame will be finished
  Time next_frame_completion(Time now) const;  // when the frame in progress (or the next) is finished
  Time next_event(Time now) const;             // the next retrace start or end, display end or frame start
  Time next_retrace_start(Time now) const;
  BeamPosition beam(Time now) const;
  uint8_t input_status(Time now) const;        // what 3DAh would read now, without side effects

  // Changing registers as the BIOS does: straight into the register files.
  VgaRegisters& regs() { return regs_; }
  const VgaRegisters& regs() const { return regs_; }
  VgaDac& dac() { return dac_; }
  const VgaDac& dac() const { return dac_; }
  void registers_changed(Time now);  // re-derive pipeline and timing after a direct change

  const FrameGeometry& geometry() const { return geo_; }
  const Frame& last_frame() const { return frames_[1 - building_]; }
  uint64_t frames_completed() const { return frames_completed_; }
  uint16_t latched_start_address() const { return start_latched_; }
  void set_frame_listener(FrameListener f) { listener_ = std::move(f); }
  void set_rendering(bool on) { render_ = on; }  // off: timing and events only, no pixels (on again: from the next frame)
  bool rendering() const { return render_; }
  void set_retrace_fault(RetraceFault f) { fault_ = f; }
  RetraceFault retrace_fault() const { return fault_; }

  // Pixel (x, y) of a page in the unchained layout: plane x mod 4, offset page + y * bpl + x / 4.
  uint8_t page_pixel(uint16_t page, uint16_t bytes_per_line, int x, int y) const;

 private:
  void retime(Time now);  // geometry may have changed: keep the beam where it is
  Time line_time(uint64_t frame, uint32_t line) const { return dot_time(frame, line, 0); }
  Time dot_time(uint64_t frame, uint32_t line, uint32_t dot) const;
  void process_line(uint32_t line);
  void skip_quiet_lines();
  void begin_frame();
  void complete_frame(Time at);
  void restart_line_clock();
  void render_line(uint32_t row);
  void render_graphics8(uint32_t* rgb, uint8_t* idx, uint32_t width);
  void render_graphics4(uint32_t* rgb, uint8_t* idx, uint32_t width);
  void render_text(uint32_t* rgb, uint8_t* idx, uint32_t width);
  uint16_t scan_address(uint32_t ma) const;
  void write_crtc(uint8_t value, Time now);

  VgaRegisters regs_;
  VgaMemory memory_;
  VgaDac dac_;
  FrameGeometry geo_;

  // The beam: dots counted from an epoch set whenever the timing changes.
  Time epoch_time_ = 0;
  uint64_t epoch_dot_ = 0;    // dot within the frame at the epoch
  uint64_t epoch_frame_ = 0;  // frame number at the epoch

  // Scan-out progress and the values latched from the registers.
  uint64_t next_frame_ = 0;   // frame and line of the next line to process
  uint32_t next_line_ = 0;
  LineClock next_clock_;      // start of that line, from the epoch
  Time scan_due_ = 0;
  Time line_start_ = 0;       // start of the line being processed
  Time completion_due_ = 0;
  uint16_t start_latched_ = 0;  // taken at the start of vertical retrace
  uint8_t pan_latched_ = 0;     // taken at the start of the frame
  uint32_t row_address_ = 0;    // memory address counter at the start of the current row
  uint32_t row_scan_ = 0;       // scan line within the current row
  bool past_split_ = false;     // a line-compare match happened in this frame
  bool frame_open_ = false;

  Frame frames_[2];
  int building_ = 0;
  uint64_t frames_completed_ = 0;
  FrameListener listener_;
  bool render_ = true;

  // Input Status #1 stays the same from one read to the next until the beam leaves the active
  // part of its line or starts the next line; a polling loop reads it thousands of times in
  // between, so the last answer is kept with the times it holds for.
  mutable Time status_from_ = 0, status_until_ = 0;
  mutable uint8_t status_ = 0;

  RetraceFault fault_ = RetraceFault::none;
  mutable bool toggle_state_ = false;
  uint8_t line_index_[2304 + 16];  // one line of pixels before panning
};

}  // namespace sim
