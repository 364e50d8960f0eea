// The port decode: what each access to 3C0h-3DFh does to the register files.
#include "platform/sim/vga.h"

#include "platform/ports.h"

namespace sim {

void Vga::write_crtc(uint8_t value, Time now) {
  uint8_t i = regs_.crtc_index & 0x3F;
  if (i <= kCrtcOverflow && regs_.crtc_protected()) {
    // Protected: only the line compare bit 8 in the Overflow register still gets through.
    if (i != kCrtcOverflow) return;
    value = static_cast<uint8_t>((regs_.crtc[kCrtcOverflow] & ~0x10) | (value & 0x10));
  }
  regs_.crtc[i] = value;
  retime(now);
}

// Registers that scan-out reads: the attribute controller (its index holds the palette address
// source), Miscellaneous Output, Clocking Mode and Character Map Select, the colour table and
// the PEL mask, the CRT controller.
static bool scan_out_reads(uint16_t port, const VgaRegisters& r) {
  switch (port) {
    case kAttributeIndexData:
    case kMiscOutputWrite:
    case kPelMask:
    case kDacData:
    case kCrtcData: return true;
    case kSequencerData: return (r.seq_index & 7) == kSeqClockingMode || (r.seq_index & 7) == kSeqCharacterMapSelect;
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
    case kAttributeIndexData:
      if (!regs_.attr_data_next) {
        regs_.attr_index = v & 0x3F;
        regs_.attr_data_next = true;
      } else {
        regs_.attr[regs_.attr_index & 0x1F] = v;
        regs_.attr_data_next = false;
        if ((regs_.attr_index & 0x1F) == kAttrModeControl) retime(now);
      }
      break;
    case kMiscOutputWrite:
      regs_.misc = v;
      retime(now);
      break;
    case kSequencerIndex: regs_.seq_index = v; break;
    case kSequencerData:
      regs_.seq[regs_.seq_index & 7] = v;
      if ((regs_.seq_index & 7) == kSeqMapMask) {
        memory_.set_map_mask(v);
        break;
      }
      memory_.configure(regs_);
      if ((regs_.seq_index & 7) == kSeqClockingMode) retime(now);
      break;
    case kPelMask: dac_.set_pel_mask(v); break;
    case kDacReadIndex: dac_.read_index(v); break;
    case kDacWriteIndex: dac_.write_index(v); break;
    case kDacData: dac_.write_data(v); break;
    case kGraphicsIndex: regs_.gc_index = v; break;
    case kGraphicsData:
      regs_.gc[regs_.gc_index & 0x0F] = v;
      memory_.configure(regs_);
      break;
    case kCrtcIndex: regs_.crtc_index = v; break;
    case kCrtcData: write_crtc(v, now); break;
    default: break;  // feature control and ports of other adapters
  }
}

uint8_t Vga::read_port(uint16_t port, Time now) {
  switch (port) {
    case kAttributeIndexData: return regs_.attr_index;
    case kAttributeDataRead: return regs_.attr[regs_.attr_index & 0x1F];
    case kInputStatus0: return 0x10;  // switch sense
    case kSequencerIndex: return regs_.seq_index;
    case kSequencerData: return regs_.seq[regs_.seq_index & 7];
    case kPelMask: return dac_.pel_mask();
    case kDacReadIndex: return dac_.state();
    case kDacWriteIndex: return dac_.write_index_value();
    case kDacData: return dac_.read_data();
    case kMiscOutputRead: return regs_.misc;
    case kGraphicsIndex: return regs_.gc_index;
    case kGraphicsData: return regs_.gc[regs_.gc_index & 0x0F];
    case kCrtcIndex: return regs_.crtc_index;
    case kCrtcData: return regs_.crtc[regs_.crtc_index & 0x3F];
    case kInputStatus1:
      regs_.attr_data_next = false;  // the read puts the attribute flip-flop into the index state
      if (fault_ == RetraceFault::toggle_on_read) toggle_state_ = !toggle_state_;
      return input_status(now);
    default: return 0xFF;
  }
}

}  // namespace sim
