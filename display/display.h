// Mode setting, page buffering and flips, the clipping rectangle and the split screen.
#pragma once

#include <stdint.h>

#include "display/display_state.h"
#include "display/mode_tables.h"

int16_t mx_set_mode(int16_t mode, int16_t logical_width);  // -1 for a refused mode, else free_offset
int16_t mx_set_logical_width(int16_t width);               // step of mx_set_mode only
void mx_clear_video_memory(void);
void mx_set_text_mode(void);
void mx_select_plane(uint16_t plane);
void mx_wait_retrace(void);

void mx_set_double_buffer(int16_t page_height);
void mx_set_triple_buffer(int16_t page_height);
void mx_page_flip(uint16_t x, uint16_t y);
void mx_set_start_address(uint16_t x, uint16_t y);
void mx_set_clip_rect(int16_t left, int16_t top, int16_t right, int16_t bottom);

// The split screen: from screen row `row` down the adapter shows a fixed area from offset 0 of
// display memory, never panned; the main area's pages follow it from page_base. Set it after
// the mode set and before any buffering, with a row from 1 to phys_height (a negative row counts
// as 0); otherwise, or a second time, it is refused with error 1 and nothing changes. Hide, show
// and adjust work in every mode once it is set (error 1 without one): hide leaves no row of it on
// screen, show brings it back from split_line, adjust moves its top edge to a row at or below
// split_line (a row above is ignored, a row below the screen hides it). split_rows counts the
// rows shown.
void mx_set_split_screen(int16_t row);
void mx_hide_split_screen(void);
void mx_show_split_screen(void);
void mx_adjust_split_screen(int16_t row);
