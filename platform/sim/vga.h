// The VGA as one chip: the register files the program writes through the ports (vga_ports.cpp),
// display memory, the colour table, the beam derived from virtual time (vga_beam.*) and
// scan-out into frames (vga_scanout.*).
#pragma once

#include <cstdint>

#include "platform/ports.h"
#include "platform/sim/clock.h"
#include "platform/sim/frame.h"
#include "platform/sim/vga_beam.h"
#include "platform/sim/vga_dac.h"
#include "platform/sim/vga_memory.h"
#include "platform/sim/vga_registers.h"
#include "platform/sim/vga_scanout.h"
#include "platform/sim/vga_timing.h"

namespace sim {

// Adapters that break the retrace bit, for testing the code that waits on it.
enum class RetraceFault : uint8_t {
  none,
  frozen,         // Input Status #1 bit 3 never changes (always 0)
  toggle_on_read, // bits 0 and 3 toggle on every read of 3DAh, whatever the beam does
};

class Vga {
 public:
  using FrameListener = ScanOut::FrameListener;

  Vga() = default;
  Vga(const Vga&) = delete;
  Vga& operator=(const Vga&) = delete;

  void reset(Time now);
  // Scan-out begins anew at `now` from line 0 of frame 0, in the mode the registers now hold.
  void restart_scan(Time now);
  void write_port(uint16_t port, uint8_t value, Time now) {
    if (!write_map_mask(port, value, now)) write_register(port, value, now);
  }
  // The drawing routines' most frequent write, and one that scan-out never reads: false when
  // the write is not to the Map Mask.
  bool write_map_mask(uint16_t port, uint8_t value, Time now) {
    if (port != kSequencerData || (regs_.seq_index & 7) != kSeqMapMask) return false;
    defer_due_lines(now);
    regs_.seq[kSeqMapMask] = value;
    memory_.set_map_mask(value);
    return true;
  }
  // The word form to the sequencer's index port: false unless it selects the Map Mask.
  bool write_map_mask_word(uint16_t port, uint16_t value, Time now) {
    if (port != kSequencerIndex || (value & 7) != kSeqMapMask) return false;
    defer_due_lines(now);
    regs_.seq_index = static_cast<uint8_t>(value);
    regs_.seq[kSeqMapMask] = static_cast<uint8_t>(value >> 8);
    memory_.set_map_mask(static_cast<uint8_t>(value >> 8));
    return true;
  }
  uint8_t read_port(uint16_t port, Time now);

  // Display memory through the CPU window. Writes first show the lines that are due.
  uint8_t mem_read(uint16_t offset) { return memory_.read(offset); }
  void mem_write(uint16_t offset, uint8_t value, Time now) {
    show_due_lines(now);
    memory_.write(offset, value);
  }
  // Repeated operations of n elements, all done at `now` (offsets wrap at 64 KB; a move walks
  // down when backward).
  void mem_fill(uint16_t offset, uint8_t value, uint32_t n, Time now) {
    show_due_lines(now);
    memory_.fill(offset, value, n);
  }
  void mem_fill_words(uint16_t offset, uint16_t word, uint32_t n, Time now) {
    show_due_lines(now);
    memory_.fill_words(offset, static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), n);
  }
  void mem_write_block(uint16_t offset, const uint8_t* src, uint32_t n, Time now) {
    show_due_lines(now);
    memory_.write_block(offset, src, n);
  }
  uint32_t mem_write_masked(uint16_t offset, const uint8_t* src, uint32_t n, bool backward, Time now) {  // skips the 0 bytes
    show_due_lines(now);
    return memory_.write_masked(offset, src, n, backward);
  }
  void mem_move(uint16_t dst, uint16_t src, uint32_t n, bool backward, Time now) {
    show_due_lines(now);
    memory_.move(dst, src, n, backward);
  }
  void mem_read_block(uint8_t* dst, uint16_t offset, uint32_t n) { memory_.read_block(dst, offset, n); }
  VgaMemory& memory() { return memory_; }
  const VgaMemory& memory() const { return memory_; }

  // Scan-out: render every line whose start lies at or before now.
  void catch_up(Time now) { scan_.catch_up(now); }
  // What is already on the screen shows display memory and the registers as they were: a
  // change made at `now` must not reach the lines that began by then.
  void show_due_lines(Time now) {
    if (lines_due(now)) scan_.catch_up(now);
  }
  bool lines_due(Time now) const { return now >= scan_.due(); }
  // The start of the next line to scan as scan-out left it (a deferred look leaves it behind):
  // what runs entirely before it needs no look at scan-out.
  Time line_due() const { return scan_.due(); }
  // The start of the next line to scan, where a repeated operation steps: after every look at
  // scan-out so far, deferred ones included.
  Time scan_due() {
    if (owed_) {
      owed_ = false;
      scan_.catch_up(owed_until_);
    }
    return scan_.due();
  }
  Time completion_due() const { return scan_.completion_due(); }  // when the next frame will be finished
  Time next_frame_completion(Time now) const { return beam_.next_frame_completion(now); }  // the frame in progress (or the next)
  Time next_event(Time now) const { return beam_.next_event(now); }  // the next retrace start or end, display end or frame start
  Time next_retrace_start(Time now) const { return beam_.next_retrace_start(now); }
  BeamPosition beam(Time now) const { return beam_.position(now); }
  uint8_t input_status(Time now) const;        // what 3DAh would read now, without side effects

  // Changing registers as the BIOS does: straight into the register files.
  VgaRegisters& regs() { return regs_; }
  const VgaRegisters& regs() const { return regs_; }
  VgaDac& dac() { return dac_; }
  const VgaDac& dac() const { return dac_; }
  void registers_changed(Time now);  // re-derive pipeline and timing after a direct change

  const FrameGeometry& geometry() const { return beam_.geometry(); }
  const Frame& last_frame() const { return scan_.last_frame(); }
  // Finished frames for the front end, which takes them at the end of a platform operation.
  FrameQueue& frame_queue() { return scan_.frame_queue(); }
  const FrameQueue& frame_queue() const { return scan_.frame_queue(); }
  uint64_t frames_completed() const { return scan_.frames_completed(); }
  uint16_t latched_start_address() const { return scan_.latched_start_address(); }
  // A test's probe, called inside scan-out the moment each frame is finished (vga_scanout.h).
  void set_frame_listener(FrameListener f) { scan_.set_frame_listener(std::move(f)); }
  void set_rendering(bool on) { scan_.set_rendering(on); }  // off: timing and events only, no pixels (on again: from the next frame)
  bool rendering() const { return scan_.rendering(); }
  void set_retrace_fault(RetraceFault f) { fault_ = f; }
  RetraceFault retrace_fault() const { return fault_; }

  // Pixel (x, y) of a page in the unchained layout: plane x mod 4, offset page + y * bpl + x / 4.
  uint8_t page_pixel(uint16_t page, uint16_t bytes_per_line, int x, int y) const;

 private:
  void write_register(uint16_t port, uint8_t value, Time now);
  // A write that scan-out does not read leaves the lines due unchanged, so they can be scanned
  // later; only the time of the look is kept, for the steps of repeated operations.
  void defer_due_lines(Time now) {
    if (now >= scan_.due()) {
      owed_ = true;
      owed_until_ = now;
    }
  }
  void retime(Time now);  // geometry may have changed: keep the beam where it is
  void write_crtc(uint8_t value, Time now);

  VgaRegisters regs_;
  VgaMemory memory_;
  VgaDac dac_;
  VgaBeam beam_;
  ScanOut scan_{regs_, memory_, dac_, beam_};

  bool owed_ = false;  // a look at scan-out was deferred, at owed_until_
  Time owed_until_ = 0;

  RetraceFault fault_ = RetraceFault::none;
  mutable bool toggle_state_ = false;
};

}  // namespace sim
