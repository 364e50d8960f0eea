// The port decode: what each access to 3C0h-3DFh does to the register files.
#include "platform/sim/vga.h"

namespace sim {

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

// Registers that scan-out reads: the attribute controller (its index holds the palette address
// source), Miscellaneous Output, Clocking Mode and Character Map Select, the colour table and
// the PEL mask, the CRT controller.
static bool scan_out_reads(uint16_t port, const VgaRegisters& r) {
  switch (port) {
    case 0x3C0:
    case 0x3C2:
    case 0x3C6:
    case 0x3C9:
    case 0x3D5: return true;
    case 0x3C5: return (r.seq_index & 7) == 1 || (r.seq_index & 7) == 3;
    default: return false;
  }
}

void Vga::write_register(uint16_t port, uint8_t v, Time now) {
  // What was scanned before this write shows the old values.
  if (scan_out_reads(port, regs_))
    show_due_lines(now);
  else
    defer_due_lines(now);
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
        memory_.set_map_mask(v);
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
