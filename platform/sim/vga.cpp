/*
 * Keeps memory, beam and scan in step with one register set: a reset restarts them, and a register
 * change recomputes the geometry from regs_. Status reads come from the beam unless a retrace
 * fault overrides them.
 */
#include "platform/sim/vga.h"

namespace sim {

void Vga::reset(Time now) {
  regs_ = VgaRegisters();
  memory_.reset();
  memory_.configure(regs_);
  dac_.reset();
  restart_scan(now);
}

void Vga::restart_scan(Time now) {
  beam_.restart(compute_geometry(regs_), now);
  scan_.restart(now);
  owed_ = false;
  toggle_state_ = false;
}

void Vga::retime(Time now) {
  // Must come before beam_.retime, so the scan reaches now under the old geometry.
  scan_.catch_up(now);
  ScanLine next;
  if (beam_.retime(compute_geometry(regs_), now, &next)) scan_.continue_at(next);
  scan_.display_end_moved(now);
}

void Vga::registers_changed(Time now) {
  memory_.configure(regs_);
  retime(now);
}

uint8_t Vga::input_status(Time now) const {
  if (fault_ == RetraceFault::toggle_on_read) return toggle_state_ ? kVerticalRetrace | kDisplayDisabled : 0x00;
  uint8_t v = beam_.status(now);
  if (fault_ == RetraceFault::frozen) v &= static_cast<uint8_t>(~kVerticalRetrace);
  return v;
}

uint8_t Vga::page_pixel(uint16_t page, uint16_t bpl, int x, int y) const {
  // Four neighbouring dots share an offset, one per plane: x = 5 reads plane 1 at offset 1 of its
  // row. The cast wraps offsets at 65,536.
  uint16_t off = static_cast<uint16_t>(page + static_cast<uint16_t>(y) * bpl + (static_cast<uint16_t>(x) >> 2));
  return memory_.plane(x & 3)[off];
}

}  // namespace sim
