// Mode setting, page buffering and flips and the split screen.
// A page is named by its offset: the byte offset, within each plane, of its top-left column.
// Positions are pixels (x) and rows (y) of a page; results and refusals land in display_state.
#pragma once

#include <stdint.h>

#include "display/display_state.h"
#include "display/mode_tables.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Modes ---------------------------------------------------------------------------------------

// Sets unchained 256-colour mode `mode` (0 to 13) with a logical line of at least
// `logical_width` pixels (raised to the visible width, cut to a multiple of 8, below 2048).
// Clears all display memory and display_state, discards pending flips and palette loads, and
// leaves one page at offset 0 with the clipping rectangle over the whole logical screen.
// Returns free_offset (bytes_per_line * phys_height, never FFFFh), or -1 for a mode outside
// 0 to 13, which writes nothing to the adapter and leaves mode_valid 0. Install the retrace timer
// after it: the timer measures the mode in force.
int16_t mx_set_mode(int16_t mode, int16_t logical_width);

// The logical-width step of mx_set_mode (programs the Offset register, derives bytes_per_line,
// logical_width, max_height, the scroll limits and the clipping rectangle); returns free_offset.
// Called only by mx_set_mode, after the visible size is known.
int16_t mx_set_logical_width(int16_t width);

// Sets all 256 KB of display memory (every plane) to colour 0, starting at the end of a retrace.
void mx_clear_video_memory(void);

// Clears display memory and returns to the 80 x 25 colour text mode (BIOS mode 03h).
// display_state keeps its values; a mode set is needed before drawing again.
void mx_set_text_mode(void);

// Selects plane `plane` mod 4 for writing (Map Mask) and reading (Read Map Select), for
// programs that reach display memory themselves.
void mx_select_plane(uint16_t plane);

// Returns at the start of the next vertical retrace.
void mx_wait_retrace(void);

// --- Pages ---------------------------------------------------------------------------------------

// Divides display memory, from page_base on, into two pages of `page_height` rows (cut to half
// of max_height): visible_page at page_base, hidden_page after it, visible_index 0. Sets
// max_height, free_offset and max_scroll_y; raises clip_bottom to the page height if lower.
// error: 1 and nothing changed when double buffering is already on or page_height < 1, else 0.
void mx_set_double_buffer(int16_t page_height);

// Divides display memory into three pages of `page_height` rows (cut to a third of max_height):
// visible_page, hidden_page, waiting_page in that order from page_base. As double buffering
// otherwise. error: 1 and nothing changed when double or triple buffering is already on or
// page_height < 1, else 0.
void mx_set_triple_buffer(int16_t page_height);

// Rotates the page roles (with two pages visible <-> hidden; with three the hidden page becomes
// visible, the waiting one hidden, the visible one waiting) and shows the new visible page
// panned so that its pixel (x, y) is at the screen's top-left corner. Without buffering it only
// pans the page at page_base. With the retrace timer installed the request is posted and
// applied at the next retrace (waiting first while the previous flip is pending); without it,
// the start address is written during display and the panning in the following retrace.
// error: 0.
void mx_page_flip(uint16_t x, uint16_t y);
// The library's routine around each flip (the mouse's cursor, which acts only with buffering):
// called with kFlipShowing, the page about to be shown and the pan it will be shown at, before
// the flip is posted; and with kFlipGiven and the page given back to be drawn on, after. Null:
// none.
enum { kFlipShowing = 0, kFlipGiven = 1 };
extern void (*page_flip_hook)(uint16_t phase, uint16_t page, uint16_t x, uint16_t y);

// Shows the visible page (or, without buffering, the page at page_base) panned so that its
// pixel (x, y) is at the top-left corner, without changing any page role; posted or written as
// mx_page_flip does. error: 0.
void mx_set_start_address(uint16_t x, uint16_t y);

// --- Split screen ----------------------------------------------------------------------------------
// From screen row `row` down the adapter shows a fixed area from offset 0 of display memory,
// never panned; the main area's pages follow it from page_base. split_rows counts the rows of it
// now shown.

// Sets the split screen at `row`, 1 to phys_height (a negative row counts as 0), and reserves its
// memory: page_base = split_rows * bytes_per_line, where the pages then start; the main area is
// shown from page_base unpanned. Call it after the mode set and before any buffering. Sets
// split_line, split_rows, max_height, max_scroll_y. error: 1 and nothing changed without a mode
// in force, for a row outside 1 to phys_height, while double or triple buffering is on, or when
// a split screen is already set; else 0.
void mx_set_split_screen(int16_t row);

// Hides the fixed area: no row of it stays on screen (split_rows 0). error: 1 without a split
// screen, else 0 (in every mode).
void mx_hide_split_screen(void);

// Shows the fixed area again from split_line. error: as mx_hide_split_screen.
void mx_show_split_screen(void);

// Moves the fixed area's top edge to `row`: a row above split_line is ignored (error 0), a row
// below the screen hides it. split_line keeps its value. error: as mx_hide_split_screen.
void mx_adjust_split_screen(int16_t row);

#ifdef __cplusplus
}
#endif
