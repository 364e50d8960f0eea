#include "display/display.h"
#include "display/start_address.h"
#include "display/status_poll.h"
#include "platform/hw.h"
#include "platform/ports.h"

// Line Compare for a row: the adapter restarts at offset 0 on the scan line after the match, so
// the match is the last scan line of the row above, and a row is two scan lines in the modes
// that repeat their rows. Row 0 has no line above it: no value starts the fixed area there.
static uint16_t line_compare_for(int16_t row) {
  uint16_t lines_per_row = display_state.double_scan ? 2 : 1;
  return static_cast<uint16_t>(row * lines_per_row - 1);
}

// Ten bits spread over three registers, written at the start of a retrace.
static void program_line_compare(uint16_t value) {
  wait_retrace_start();
  hw_disable_interrupts();
  hw_out16(kCrtcIndex, index_data(kCrtcLineCompare, static_cast<uint8_t>(value & 0xFF)));
  hw_out8(kCrtcIndex, kCrtcOverflow);  // bit 4: bit 8
  uint8_t overflow = hw_in8(kCrtcData);
  hw_out8(kCrtcData, static_cast<uint8_t>((overflow & 0xEF) | ((value >> 8) & 1) << 4));
  hw_out8(kCrtcIndex, kCrtcMaxScanLine);  // bit 6: bit 9
  uint8_t max_scan = hw_in8(kCrtcData);
  hw_out8(kCrtcData, static_cast<uint8_t>((max_scan & 0xBF) | ((value >> 9) & 1) << 6));
  hw_enable_interrupts();
}

// The attribute controller takes index and value through one port, told apart by a flip-flop
// that every read of Input Status #1 sets back to the index; the retrace interrupt reads it. With
// interrupts on, one coming between the index and the value would make the value an index, and
// the PEL panning compatibility bit would never be set.
static void set_pel_panning_compatibility(void) {
  hw_disable_interrupts();
  hw_in8(kInputStatus1);
  hw_out8(kAttributeIndexData, kAttrModeControl | kAttrPaletteSource);  // palette address source kept on
  uint8_t mode_control = hw_in8(kAttributeDataRead);
  hw_out8(kAttributeIndexData, mode_control | kAttrPanCompatibility);  // no panning below the split
  hw_enable_interrupts();
}

void mx_set_split_screen(int16_t row) {
  DisplayState& d = display_state;
  if (row < 0) row = 0;
  // With triple buffering on, its pages already start at the old page_base and would overlap
  // the area reserved here: refused like double buffering. Without a mode in force there is no
  // line length to lay the memory out by (and nothing to divide it by). Row 0 would reserve a
  // whole screen that no Line Compare value can show from its first row, and a row below the
  // screen would reserve less than nothing.
  if (d.double_buffer_on != 0 || d.triple_buffer_on != 0 || d.split_on != 0 || d.mode_valid != 1 || row == 0 ||
      static_cast<uint16_t>(row) > d.phys_height) {
    d.error = 1;
    return;
  }
  set_pel_panning_compatibility();
  d.view_column = 0;
  d.view_x = 0;
  d.view_y = 0;
  d.split_on = 1;
  d.split_line = row;
  program_line_compare(line_compare_for(d.split_line));
  d.split_rows = static_cast<int16_t>(d.phys_height - d.split_line);
  d.page_base = d.page1_offset = d.page2_offset = static_cast<uint16_t>(static_cast<uint32_t>(static_cast<uint16_t>(d.split_rows)) * d.bytes_per_line);
  d.max_height = static_cast<int16_t>((65535u - d.page_base) / d.bytes_per_line);
  if (d.max_height > d.clip_bottom) d.clip_bottom = d.max_height;
  d.max_scroll_y = static_cast<int16_t>(d.max_height - d.split_line);
  commit_start_address(d.page_base, 0);
}

// Every mode's last scan line lies below Line Compare's limit of 1023, so the fixed area can be
// hidden, shown and moved in all of them.
static bool split_adjustable(void) {
  DisplayState& d = display_state;
  if (d.split_on != 1) {
    d.error = 1;
    return false;
  }
  return true;
}

// Shows the fixed area from a row between split_line and the first row below the screen.
static void show_from(int16_t row) {
  DisplayState& d = display_state;
  d.max_scroll_y = static_cast<int16_t>(d.max_height - row);
  d.split_rows = static_cast<int16_t>(d.phys_height - row);
  program_line_compare(line_compare_for(row));
  d.error = 0;
}

void mx_hide_split_screen(void) {
  if (!split_adjustable()) return;
  show_from(static_cast<int16_t>(display_state.phys_height));
}

void mx_show_split_screen(void) {
  if (!split_adjustable()) return;
  show_from(display_state.split_line);
}

void mx_adjust_split_screen(int16_t row) {
  DisplayState& d = display_state;
  if (!split_adjustable()) return;
  d.error = 0;
  if (static_cast<int16_t>(row - d.split_line) < 0) return;  // never above the row it was set at
  // Below the screen it is hidden: no row of it shown, and no negative count of them.
  if (row > static_cast<int16_t>(d.phys_height)) row = static_cast<int16_t>(d.phys_height);
  show_from(row);
}
