// The VGA's register files as the program wrote them, with the bit fields the model uses
// decoded once, by name, next to the register they live in.
#pragma once

#include <cstdint>

#include "platform/ports.h"

namespace sim {

struct VgaRegisters {
  uint8_t misc = 0;            // Miscellaneous Output (write 3C2h, read 3CCh)
  uint8_t seq_index = 0;       // 3C4h
  uint8_t seq[8] = {};         // 3C5h: 00 Reset, 01 Clocking Mode, 02 Map Mask, 03 Character Map, 04 Memory Mode
  uint8_t gc_index = 0;        // 3CEh
  uint8_t gc[16] = {};         // 3CFh: 00 Set/Reset .. 08 Bit Mask
  uint8_t crtc_index = 0;      // 3D4h
  uint8_t crtc[64] = {};       // 3D5h: 00h-18h are the standard registers
  uint8_t attr_index = 0;      // 3C0h index byte, palette address source in bit 5
  bool attr_data_next = false; // attribute flip-flop: false = next 3C0h write is an index
  uint8_t attr[32] = {};       // 00-0F palette, 10 Mode Control, 11 Overscan, 12 Plane Enable, 13 PEL Panning, 14 Colour Select
  uint8_t pel_mask = 0xFF;     // 3C6h

  // Miscellaneous Output
  uint8_t clock_select() const { return (misc >> 2) & 3; }  // 0 = 25.175 MHz, 1 = 28.322 MHz

  // Sequencer
  bool dots8() const { return seq[kSeqClockingMode] & 0x01; }         // Clocking Mode bit 0: 8-dot character clocks
  bool dot_clock_half() const { return seq[kSeqClockingMode] & 0x08; } // Clocking Mode bit 3: dot clock / 2
  bool screen_off() const { return seq[kSeqClockingMode] & 0x20; }    // Clocking Mode bit 5
  uint8_t map_mask() const { return seq[kSeqMapMask] & 0x0F; }
  bool chain4() const { return seq[kSeqMemoryMode] & 0x08; }         // Memory Mode bit 3
  bool odd_even() const { return !(seq[kSeqMemoryMode] & 0x04); }    // Memory Mode bit 2 clear: odd/even addressing

  // Graphics controller
  uint8_t set_reset() const { return gc[kGcSetReset] & 0x0F; }
  uint8_t enable_set_reset() const { return gc[kGcEnableSetReset] & 0x0F; }
  uint8_t color_compare() const { return gc[kGcColorCompare] & 0x0F; }
  uint8_t rotate_count() const { return gc[kGcDataRotate] & 0x07; }
  uint8_t logic_function() const { return (gc[kGcDataRotate] >> 3) & 3; }  // 0 replace, 1 AND, 2 OR, 3 XOR
  uint8_t read_map_select() const { return gc[kGcReadMapSelect] & 0x03; }
  uint8_t write_mode() const { return gc[kGcMode] & 0x03; }
  uint8_t read_mode() const { return (gc[kGcMode] >> 3) & 1; }
  bool graphics_chain_odd_even() const { return gc[kGcMiscellaneous] & 0x02; }
  uint8_t memory_map() const { return (gc[kGcMiscellaneous] >> 2) & 3; }      // 0 A0000/128K, 1 A0000/64K, 2 B0000, 3 B8000
  uint8_t color_dont_care() const { return gc[kGcColorDontCare] & 0x0F; }
  uint8_t bit_mask() const { return gc[kGcBitMask]; }

  // CRT controller
  bool crtc_protected() const { return crtc[kCrtcVerticalRetraceEnd] & 0x80; }     // Vertical Retrace End bit 7 protects 00h-07h
  uint16_t start_address() const { return static_cast<uint16_t>(crtc[kCrtcStartAddressHigh] << 8 | crtc[kCrtcStartAddressLow]); }
  uint8_t offset() const { return crtc[kCrtcOffset]; }
  bool dword_mode() const { return crtc[kCrtcUnderlineLocation] & 0x40; }         // Underline Location bit 6
  bool word_mode() const { return !(crtc[kCrtcModeControl] & 0x40); }       // CRTC Mode Control bit 6 clear: word mode
  bool address_wrap_15() const { return crtc[kCrtcModeControl] & 0x20; }    // word mode takes MA15 (else MA13) into bit 0
  uint8_t max_scan_line() const { return crtc[kCrtcMaxScanLine] & 0x1F; }
  bool double_scan() const { return crtc[kCrtcMaxScanLine] & 0x80; }

  // Attribute controller
  bool palette_source() const { return attr_index & 0x20; }     // clear: the screen shows the overscan colour
  bool attr_graphics() const { return attr[kAttrModeControl] & 0x01; }
  bool line_graphics() const { return attr[kAttrModeControl] & 0x04; }
  bool blink_enable() const { return attr[kAttrModeControl] & 0x08; }
  bool pan_compat() const { return attr[kAttrModeControl] & 0x20; }         // PEL panning is 0 after a line-compare match
  bool pixel8() const { return attr[kAttrModeControl] & 0x40; }             // 8-bit pixels (256-colour modes)
  bool p54_select() const { return attr[kAttrModeControl] & 0x80; }
  uint8_t pel_panning() const { return attr[kAttrPelPanning] & 0x0F; }
};

}  // namespace sim
