#include "vsync/mailbox.h"

#include <string.h>

#include "platform/hw.h"
#include "platform/ports.h"

VsyncRequests vsync_requests;

void mailbox_clear(void) { memset(static_cast<void*>(&vsync_requests), 0, sizeof vsync_requests); }

void mailbox_post_flip(uint16_t start_low_word, uint16_t start_high_word, uint16_t pel_pan_word) {
  while (vsync_requests.flip_pending != 0) hw_pause();  // the interrupt takes the previous one
  // The three words and the flag go in together: the interrupt must never see half a request.
  hw_disable_interrupts();
  vsync_requests.start_low_word = start_low_word;
  vsync_requests.start_high_word = start_high_word;
  vsync_requests.pel_pan_word = pel_pan_word;
  vsync_requests.flip_pending = 1;
  hw_enable_interrupts();
}

void mailbox_post_palette(const uint8_t* triplets, uint16_t count, uint16_t first_index) {
  while (vsync_requests.palette_count != 0) hw_pause();
  if (count == 0) return;
  if (count > kMailboxColours) count = kMailboxColours;  // the first 256 colours; never past the block
  memcpy(vsync_requests.palette_data, triplets, static_cast<size_t>(count) * 3u);
  vsync_requests.palette_start = first_index;
#if defined(__GNUC__)
  __asm__ __volatile__("" ::: "memory");  // the colours are in memory before the count is
#endif
  vsync_requests.palette_count = count;  // the count announces the block, so it goes last
}

void mailbox_write_start_address(void) {
  hw_out16(kCrtcIndex, vsync_requests.start_low_word);
  hw_out16(kCrtcIndex, vsync_requests.start_high_word);
}

void mailbox_write_panning(void) {
  hw_out8(kAttributeIndexData, static_cast<uint8_t>(vsync_requests.pel_pan_word & 0xFF));
  hw_out8(kAttributeIndexData, static_cast<uint8_t>(vsync_requests.pel_pan_word >> 8));
  vsync_requests.flip_pending = 0;
}

void mailbox_write_palette(void) {
  uint16_t count = vsync_requests.palette_count;
  if (count == 0) return;
  if (count > kMailboxColours) count = kMailboxColours;  // the block holds 256 colours at most
  hw_out8(kDacWriteIndex, static_cast<uint8_t>(vsync_requests.palette_start));
  hw_out8_block(kDacData, vsync_requests.palette_data, static_cast<uint16_t>(count * 3));
  vsync_requests.palette_count = 0;
}
