// The single-slot mailbox between the library and the retrace interrupt: one flip request (three
// ready-made register words and a flag) and one palette request (up to 256 colours, announced
// by their count). While the retrace timer is installed the producers post here instead of
// writing those registers; the retrace handler, or the removal of the timer, writes what they
// posted. Nothing else reads or writes the requests.
#pragma once

#include <stdint.h>

#include "vsync/vsync.h"  // VsyncRequests and vsync_requests, published there

constexpr uint16_t kMailboxColours = 256;  // room in palette_data

// Drops every pending request: a mode set makes them meaningless.
void mailbox_clear(void);

// Producers, in the foreground or the user routine, with interrupts enabled. Each waits until
// the previous request of its kind has been taken, then posts.
void mailbox_post_flip(uint16_t start_low_word, uint16_t start_high_word, uint16_t pel_pan_word);
void mailbox_post_palette(const uint8_t* triplets, uint16_t count, uint16_t first_index);  // count 0: none

// The consumer, with interrupts disabled. A flip is written in two steps, the start address
// before the retrace and the panning once it has begun; the second completes the request.
void mailbox_write_start_address(void);
void mailbox_write_panning(void);  // the attribute flip-flop must be in the index state
void mailbox_write_palette(void);  // the pending colours, if any, and the slot is free again
