/*
 * Moves pending requests from the mailbox to the display registers; the write functions free a
 * slot only after its last register write, since producers wait on flip_pending and palette_count.
 */
#include "vsync/mailbox.h"

#include <string.h>

#include "platform/hw.h"
#include "platform/ports.h"

VsyncRequests vsync_requests;

void mailbox_clear(void) { memset(static_cast<void*>(&vsync_requests), 0, sizeof vsync_requests); }

void mailbox_write_start_address(void) {
  hw_out16(kCrtcIndex, vsync_requests.start_low_word);
  hw_out16(kCrtcIndex, vsync_requests.start_high_word);
}

void mailbox_write_panning(void) {
  // Index and value go to the same port, so their order matters.
  hw_out8(kAttributeIndexData, static_cast<uint8_t>(vsync_requests.pel_pan_word & 0xFF));
  hw_out8(kAttributeIndexData, static_cast<uint8_t>(vsync_requests.pel_pan_word >> 8));
  vsync_requests.flip_pending = 0;
}

void mailbox_write_palette(void) {
  uint16_t count = vsync_requests.palette_count;
  if (count == 0) return;
  if (count > kMailboxColours) count = kMailboxColours;  // the block holds 256 colours at most
  // Set once: the DAC advances to the next entry after every three data bytes.
  hw_out8(kDacWriteIndex, static_cast<uint8_t>(vsync_requests.palette_start));
  hw_out8_block(kDacData, vsync_requests.palette_data, static_cast<uint16_t>(count * 3));
  vsync_requests.palette_count = 0;
}
