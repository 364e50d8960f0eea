// Scan-out, line by line as virtual time passes: the values latched once per frame (start
// address at the start of vertical retrace, PEL panning at the start of the frame), the row
// address counter with line compare, and the pictures made from display memory through the
// colour table, handed over as frames (frame_queue.h).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/sim/clock.h"
#include "platform/sim/frame.h"
#include "platform/sim/frame_queue.h"
#include "platform/sim/vga_beam.h"
#include "platform/sim/vga_dac.h"
#include "platform/sim/vga_memory.h"
#include "platform/sim/vga_registers.h"

namespace sim {

class ScanOut {
 public:
  using FrameListener = std::function<void(const Frame&)>;

  ScanOut(const VgaRegisters& regs, const VgaMemory& memory, const VgaDac& dac, const VgaBeam& beam)
      : regs_(regs), memory_(memory), dac_(dac), beam_(beam) {}
  ScanOut(const ScanOut&) = delete;
  ScanOut& operator=(const ScanOut&) = delete;

  // From line 0 of the beam's frame 0, with nothing latched and no frame finished.
  void restart(Time now);
  // The beam was re-based on new timing: scanning goes on at `next`.
  void continue_at(ScanLine next);
  // Every line whose start lies at or before now.
  void catch_up(Time now);
  Time due() const { return scan_due_; }                   // start of the next line to scan
  Time completion_due() const { return completion_due_; }  // when the next frame will be finished
  void display_end_moved(Time now) { completion_due_ = beam_.next_frame_completion(now); }

  const Frame& last_frame() const { return queue_.last(); }
  FrameQueue& frame_queue() { return queue_; }
  const FrameQueue& frame_queue() const { return queue_; }
  uint64_t frames_completed() const { return frames_completed_; }
  uint16_t latched_start_address() const { return start_latched_; }
  // A probe for tests, called inside scan-out as each frame is finished, while the registers and
  // the colour table are as the frame left them. A front end takes frames from the queue.
  void set_frame_listener(FrameListener f) { listener_ = std::move(f); }
  void set_rendering(bool on) { render_ = on; }
  bool rendering() const { return render_; }

 private:
  void start_line_clock();
  void process_line(uint32_t line);
  void skip_quiet_lines();
  void begin_frame();
  void complete_frame(Time at);
  void render_line(uint32_t row);
  void render_graphics8(uint32_t* rgb, uint8_t* idx, uint32_t width);
  void render_graphics4(uint32_t* rgb, uint8_t* idx, uint32_t width);
  void render_text(uint32_t* rgb, uint8_t* idx, uint32_t width);
  uint16_t scan_address(uint32_t ma) const;

  const VgaRegisters& regs_;
  const VgaMemory& memory_;
  const VgaDac& dac_;
  const VgaBeam& beam_;

  // Progress: the next line to process and when it starts.
  ScanLine next_ = {0, 0};
  LineClock next_clock_;
  Time scan_due_ = 0;
  Time line_start_ = 0;  // start of the line being processed
  Time completion_due_ = 0;

  // Latched from the registers.
  uint16_t start_latched_ = 0;  // taken at the start of vertical retrace
  uint8_t pan_latched_ = 0;     // taken at the start of the frame

  // Counters of the frame being scanned.
  uint32_t row_address_ = 0;  // memory address counter at the start of the current row
  uint32_t row_scan_ = 0;     // scan line within the current row
  bool past_split_ = false;   // a line-compare match happened in this frame
  bool frame_open_ = false;

  FrameQueue queue_;
  uint64_t frames_completed_ = 0;
  FrameListener listener_;
  bool render_ = true;
  uint8_t line_index_[2304 + 16];  // one line of pixels before panning
};

}  // namespace sim
