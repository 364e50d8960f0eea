#include "display/display.h"
#include "display/page_offset.h"
#include "display/start_address.h"
#include "display/status_poll.h"
#include "platform/hw.h"
#include "platform/ports.h"
#include "vsync/mailbox.h"
#include "vsync/vsync.h"

const uint8_t pel_pan_table[4] = {0x00, 0x02, 0x04, 0x06};

void commit_start_address(uint16_t start, uint8_t pel_panning) {
  uint16_t low = index_data(kCrtcStartAddressLow, static_cast<uint8_t>(start & 0xFF));
  uint16_t high = index_data(kCrtcStartAddressHigh, static_cast<uint8_t>(start >> 8));
  uint16_t pan = index_data(kAttrPelPanning | kAttrPaletteSource, pel_panning);
  if (vsync_installed == 1) {
    mailbox_post_flip(low, high, pan);
  } else {
    // The start address is latched at the retrace: write it while the display is active, and
    // the panning, taken at the frame's start, once the retrace has begun.
    poll_status_while(kDisplayDisabled, kDisplayDisabled);
    hw_disable_interrupts();
    hw_out16(kCrtcIndex, low);
    hw_out16(kCrtcIndex, high);
    hw_enable_interrupts();
    poll_status_while(kVerticalRetrace, 0x00);  // its last read also sets the attribute flip-flop to the index
    hw_disable_interrupts();
    hw_out8(kAttributeIndexData, kAttrPelPanning | kAttrPaletteSource);
    hw_out8(kAttributeIndexData, pel_panning);
    hw_enable_interrupts();
  }
  display_state.error = 0;
}

// Shared by both buffering calls: n pages of at most `requested` rows from page_base on.
static void lay_out_pages(int16_t requested, uint16_t pages) {
  DisplayState& d = display_state;
  d.visible_index = 0;
  uint16_t limit = static_cast<uint16_t>(static_cast<uint16_t>(d.max_height) / pages);
  int16_t height = static_cast<int16_t>(limit - requested) >= 0 ? requested : static_cast<int16_t>(limit);
  d.max_height = height;
  if (height > d.clip_bottom) d.clip_bottom = height;  // never lowered here
  uint16_t size = static_cast<uint16_t>(static_cast<uint32_t>(height) * d.bytes_per_line);
  d.visible_page = d.page_base;
  d.page1_offset = d.hidden_page = static_cast<uint16_t>(d.page_base + size);
  if (pages == 3) {
    d.page2_offset = d.waiting_page = static_cast<uint16_t>(d.page1_offset + size);
    d.free_offset = static_cast<uint16_t>(d.page2_offset + size);
  } else {
    d.free_offset = static_cast<uint16_t>(d.page1_offset + size);
  }
  d.max_scroll_y = static_cast<int16_t>(height - d.phys_height + d.split_rows);
}

void mx_set_double_buffer(int16_t page_height) {
  DisplayState& d = display_state;
  // A page needs at least one row: a smaller request is refused like a second buffering call.
  if (d.double_buffer_on != 0 || page_height < 1) {
    d.error = 1;
    return;
  }
  lay_out_pages(page_height, 2);
  d.double_buffer_on = 1;
  d.error = 0;
}

void mx_set_triple_buffer(int16_t page_height) {
  DisplayState& d = display_state;
  if (d.double_buffer_on != 0 || d.triple_buffer_on != 0 || page_height < 1) {
    d.error = 1;
    return;
  }
  lay_out_pages(page_height, 3);
  d.triple_buffer_on = 1;
  d.error = 0;
}

static void show(uint16_t base, uint16_t x, uint16_t y) {
  DisplayState& d = display_state;
  d.view_column = static_cast<uint16_t>(x >> 2);
  uint16_t start = page_offset(base, d.view_column, y, d.bytes_per_line);
  commit_start_address(start, pel_pan_table[x & 3]);
}

void (*page_flip_hook)(uint16_t phase, uint16_t page, uint16_t x, uint16_t y);

void mx_page_flip(uint16_t x, uint16_t y) {
  DisplayState& d = display_state;
  void (*const hook)(uint16_t, uint16_t, uint16_t, uint16_t) = page_flip_hook;
  if (hook != nullptr) hook(kFlipShowing, d.hidden_page, x, y);
  uint16_t base;
  if (d.double_buffer_on == 1) {
    uint16_t shown = d.visible_page;
    d.visible_page = d.hidden_page;
    d.hidden_page = shown;
    d.visible_index ^= 1;
    d.view_x = x;
    d.view_y = y;
    base = d.visible_page;
  } else if (d.triple_buffer_on == 1) {
    // drawn -> shown, waiting -> drawn into, shown -> left alone for a flip
    uint16_t shown = d.visible_page;
    d.visible_page = d.hidden_page;
    d.hidden_page = d.waiting_page;
    d.waiting_page = shown;
    d.visible_index = d.visible_index + 1 == 3 ? 0 : d.visible_index + 1;
    d.view_x = x;
    d.view_y = y;
    base = d.visible_page;
  } else {
    base = d.page_base;
  }
  show(base, x, y);
  if (hook != nullptr) hook(kFlipGiven, d.hidden_page, 0, 0);
}

void mx_set_start_address(uint16_t x, uint16_t y) {
  DisplayState& d = display_state;
  bool buffered = d.double_buffer_on == 1 || d.triple_buffer_on == 1;
  show(buffered ? d.visible_page : d.page_base, x, y);
}
