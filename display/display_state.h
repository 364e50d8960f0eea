// The display core's global record: the mode in force, the layout of display memory in pages,
// the page roles, the clipping rectangle and the split screen.
#pragma once

#include <stdint.h>

struct DisplayState {
  int16_t mode;               // 0..13
  uint8_t mode_valid;         // 1 after a successful mode set
  uint16_t phys_width_bytes;  // phys_width / 4
  int16_t phys_width;         // visible pixels per line
  uint16_t phys_height;       // visible rows
  uint8_t error;              // 1: the last buffering or split-screen call was refused
  uint8_t split_on;
  uint16_t double_buffer_on;
  uint16_t triple_buffer_on;
  int16_t split_line;         // row the split screen was set at: the highest it may move to
  int16_t split_rows;         // rows of the fixed area now shown
  uint16_t page_base;         // offset of the first page, after the fixed area
  uint16_t page1_offset;
  uint16_t page2_offset;
  uint16_t free_offset;       // first offset not used by the pages
  uint16_t bytes_per_line;    // of one logical line in each plane
  uint16_t logical_width;     // pixels, bytes_per_line * 4
  int16_t max_height;         // rows of one page
  int16_t max_scroll_x;
  int16_t max_scroll_y;
  uint16_t visible_index;     // 0, 1 or 2: the page shown
  uint16_t visible_page;      // offsets of the pages in their current roles
  uint16_t hidden_page;
  uint16_t waiting_page;
  int16_t clip_top;           // clipping rectangle: rows, and columns of 4 pixels
  int16_t clip_bottom;
  int16_t clip_left;
  int16_t clip_right;
  uint16_t view_column;       // x / 4 of the last start-address change
  uint16_t view_x;            // pan of the last page flip made with buffering on
  uint16_t view_y;
  uint8_t double_scan;        // 1 when the mode shows each row on two scan lines (0-4, 12, 13)
};

extern DisplayState display_state;
