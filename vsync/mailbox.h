// The single-slot mailbox between the library and the retrace interrupt: one flip request (three
// ready-made register words and a flag) and one palette request (up to 256 colours, announced
// by their count). While the retrace timer is installed the producers post here instead of
// writing those registers; the retrace handler, or the removal of the timer, writes what they
// posted. Nothing else in the library writes the requests.
#pragma once

#include <stdint.h>
#include <string.h>

#include "platform/hw.h"
#include "vsync/vsync.h"  // VsyncRequests and vsync_requests, published there

constexpr uint16_t kMailboxColours = 256;  // room in palette_data

// Drops every pending request: a mode set makes them meaningless.
void mailbox_clear(void);

// Producers, in the foreground or the user routine, with interrupts enabled. Each waits until
// the previous request of its kind has been taken, then posts. They are inline: a palette post
// from the user routine runs on its 256-byte stack, where another call frame would count.
inline void mailbox_post_flip(uint16_t start_low_word, uint16_t start_high_word, uint16_t pel_pan_word) {
  while (vsync_requests.flip_pending != 0) hw_pause();  // the interrupt takes the previous one
  // The three words and the flag go in together: the interrupt must never see half a request.
  hw_disable_interrupts();
  vsync_requests.start_low_word = start_low_word;
  vsync_requests.start_high_word = start_high_word;
  vsync_requests.pel_pan_word = pel_pan_word;
  vsync_requests.flip_pending = 1;
  hw_enable_interrupts();
}

// Until the interrupt has taken the palette block now waiting, if any.
inline void mailbox_wait_palette_taken(void) {
  while (vsync_requests.palette_count != 0) hw_pause();
}

// A count of 0 posts nothing; more than 256 colours post the first 256.
inline void mailbox_post_palette(const uint8_t* triplets, uint16_t count, uint16_t first_index) {
  mailbox_wait_palette_taken();
  if (count == 0) return;
  if (count > kMailboxColours) count = kMailboxColours;  // never past the block
  memcpy(vsync_requests.palette_data, triplets, static_cast<size_t>(count) * 3u);
  vsync_requests.palette_start = first_index;
#if defined(__GNUC__)
  __asm__ __volatile__("" ::: "memory");  // the colours are in memory before the count is
#endif
  vsync_requests.palette_count = count;  // the count announces the block, so it goes last
}

// The consumer, with interrupts disabled. A flip is written in two steps, the start address
// before the retrace and the panning once it has begun; the second completes the request.
void mailbox_write_start_address(void);
void mailbox_write_panning(void);  // the attribute flip-flop must be in the index state
void mailbox_write_palette(void);  // the pending colours, if any, and the slot is free again
