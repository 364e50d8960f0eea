// The display core's global record: the mode in force, the layout of display memory in pages,
// the page roles, the clipping rectangle and the split screen.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// All zero at program start; a mode set clears it and fills it in again. Positions are pixels
// and rows of a page, offsets are bytes within each plane.
typedef struct DisplayState {
  int16_t mode;               // 0..13, the mode in force
  uint8_t mode_valid;         // 1 after a successful mode set, 0 after a refused one
  uint16_t phys_width_bytes;  // phys_width / 4: visible 4-pixel columns
  int16_t phys_width;         // visible pixels per line
  uint16_t phys_height;       // visible rows
  uint8_t error;              // 1: the last buffering or split-screen call was refused; 0: it was done
  uint8_t split_on;           // 1 once a split screen has been set
  uint16_t double_buffer_on;  // 1 once double buffering has been set
  uint16_t triple_buffer_on;  // 1 once triple buffering has been set
  int16_t split_line;         // row the split screen was set at: the highest it may move to
  int16_t split_rows;         // rows of the fixed area now shown (0 while hidden)
  uint16_t page_base;         // offset of the first page, after the fixed area (0 without split screen)
  uint16_t page1_offset;      // offset of the second page (fixed; the roles rotate)
  uint16_t page2_offset;      // offset of the third page (fixed)
  uint16_t free_offset;       // first offset not used by the pages
  uint16_t bytes_per_line;    // of one logical line in each plane: row y of page P starts at P + y * bytes_per_line
  uint16_t logical_width;     // pixels, bytes_per_line * 4
  int16_t max_height;         // rows of one page (the logical height)
  int16_t max_scroll_x;       // largest horizontal pan, pixels: logical_width - phys_width
  int16_t max_scroll_y;       // largest vertical pan, rows (negative when a page is shorter than the screen)
  uint16_t visible_index;     // 0, 1 or 2: number of the page shown
  uint16_t visible_page;      // offset of the page shown (or about to be, while its flip is pending)
  uint16_t hidden_page;       // offset of the page to draw into
  uint16_t waiting_page;      // offset of the third page of triple buffering
  int16_t clip_top;           // clipping rectangle, in rows and in 4-pixel columns: the fills take
  int16_t clip_bottom;        //   clip_right and clip_bottom as the first column and row outside,
  int16_t clip_left;          //   the clipped bitmap puts as the last ones inside
  int16_t clip_right;
  uint16_t view_column;       // x / 4 of the last start-address change
  uint16_t view_x;            // pan (x, y) given to the last page flip made with buffering on
  uint16_t view_y;
  uint8_t double_scan;        // 1 when the mode shows each row on two scan lines (0-4, 12, 13)
} DisplayState;

extern DisplayState display_state;

#ifdef __cplusplus
}
#endif
