#include <string.h>

#include "display/display.h"
#include "display/status_poll.h"
#include "platform/hw.h"
#include "platform/ports.h"
#include "vsync/mailbox.h"

DisplayState display_state;

int16_t mx_set_mode(int16_t mode, int16_t logical_width) {
  DisplayState& d = display_state;
  uint8_t keep_double_scan = d.double_scan;
  memset(&d, 0, sizeof d);
  d.double_scan = keep_double_scan;
  // Pending flips and palette blocks belong to the old mode; the installed flag stays.
  mailbox_clear();

  if (mode < 0 || mode >= kModeCount) {
    d.mode_valid = 0;
    return -1;
  }
  d.mode = mode;
  d.mode_valid = 1;
  const ModeTable* t = mode_tables[mode];
  d.double_scan = mode_table_lines_per_row(t) > 1 ? 1 : 0;  // modes 0 to 4, 12 and 13

  mx_clear_video_memory();  // in whatever mode the adapter was in
  hw_bios_set_mode(0x13);
  hw_out16(kSequencerIndex, index_data(kSeqMemoryMode, 0x06));  // chain-4 and odd/even off
  hw_out16(kSequencerIndex, index_data(kSeqReset, 0x01));       // synchronous reset while the clock may change
  if (mode_table_misc_output(t) != 0) hw_out8(kMiscOutputWrite, mode_table_misc_output(t));
  hw_out16(kSequencerIndex, index_data(kSeqReset, 0x03));
  hw_out8(kCrtcIndex, kCrtcVerticalRetraceEnd);  // lift the write protection of CRTC 00h-07h
  uint8_t retrace_end = hw_in8(kCrtcData);
  hw_out8(kCrtcData, retrace_end & 0x7F);
  const uint8_t* pairs = mode_table_pairs(t);
  for (uint8_t i = 0; i < mode_table_pair_count(t); ++i) {
    hw_out16(kCrtcIndex, index_data(pairs[2 * i], pairs[2 * i + 1]));
  }
  hw_out16(kSequencerIndex, index_data(kSeqMapMask, 0x0F));
  hw_video_fill8(0x0000, 0, 0x8000);  // all four planes: the whole 256 KB
  hw_video_fill8(0x8000, 0, 0x8000);

  d.phys_width = static_cast<int16_t>(mode_table_width(t));
  d.phys_width_bytes = static_cast<uint16_t>(d.phys_width / 4);
  d.phys_height = mode_table_height(t);
  return mx_set_logical_width(logical_width);
}

int16_t mx_set_logical_width(int16_t width) {
  DisplayState& d = display_state;
  hw_out8(kCrtcIndex, kCrtcOffset);
  if (width < d.phys_width) width = d.phys_width;
  uint16_t units = static_cast<uint16_t>(width) / 8;
  hw_out8(kCrtcData, static_cast<uint8_t>(units & 0xFF));  // the Offset register keeps 8 bits
  d.bytes_per_line = static_cast<uint16_t>(units * 2);
  d.clip_right = static_cast<int16_t>(d.bytes_per_line);
  d.max_scroll_x = static_cast<int16_t>((d.bytes_per_line - d.phys_width_bytes) * 4);
  d.logical_width = static_cast<uint16_t>(d.bytes_per_line * 4);
  d.max_height = static_cast<int16_t>(65535u / d.bytes_per_line);  // one page fits one plane
  d.clip_bottom = d.max_height;
  d.max_scroll_y = static_cast<int16_t>(d.max_height - d.phys_height);
  d.free_offset = static_cast<uint16_t>(static_cast<uint32_t>(d.bytes_per_line) * d.phys_height);
  return static_cast<int16_t>(d.free_offset);
}

void mx_clear_video_memory(void) {
  hw_out16(kSequencerIndex, index_data(kSeqMapMask, 0x0F));
  poll_status_while(kVerticalRetrace, 0x00);  // until a retrace is on, then until it ends
  poll_status_while(kVerticalRetrace, kVerticalRetrace);
  hw_video_fill8(0x0000, 0, 0x8000);
  hw_video_fill8(0x8000, 0, 0x8000);
}

void mx_set_text_mode(void) {
  mx_clear_video_memory();
  hw_bios_set_mode(0x03);
}

void mx_select_plane(uint16_t plane) {
  uint8_t p = static_cast<uint8_t>(plane & 3);
  hw_out16(kSequencerIndex, index_data(kSeqMapMask, static_cast<uint8_t>(1u << p)));
  hw_out16(kGraphicsIndex, index_data(kGcReadMapSelect, p));
}

void mx_wait_retrace(void) { wait_retrace_start(); }
