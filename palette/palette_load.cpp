/*
 * Sends colours by one of two paths, chosen afresh at each call by vsync_installed: a post to the
 * mailbox, or DAC writes paced by the retrace.
 */
#include "palette/dac_write.h"
#include "palette/palette.h"
#include "vsync/mailbox.h"
#include "vsync/vsync.h"

namespace {

constexpr int16_t kLoadGroup = 61;  // colours per retrace group of a direct load

void load_direct(const uint8_t* triplets, uint16_t count, uint16_t first_index) {
  if (count == 0) return;
  RetraceGroups groups;
  retrace_groups_begin(&groups, kLoadGroup);
  uint8_t index = static_cast<uint8_t>(first_index);  // wraps from 255 to 0
  for (uint16_t k = 0; k < count; ++k) {
    dac_write_colour(index++, triplets);
    triplets += 3;
    // Of 100 colours, 61 go out before the counter passes from 0 to -1 and polls for a retrace;
    // the other 39 follow.
    retrace_groups_next(&groups);
  }
}

void load(const uint8_t* triplets, uint16_t count, uint16_t first_index) {
  if (vsync_installed == 1) {
    mailbox_post_palette(triplets, count, first_index);  // the interrupt takes it at its next run
  } else {
    load_direct(triplets, count, first_index);
  }
}

}  // namespace

void mx_put_palette_raw(const uint8_t* triplets, uint16_t count, uint16_t first_index) {
  load(triplets, count, first_index);
}

void mx_put_palette_struct(const PaletteStruct* palette) {
  load(palette_triplets(palette), palette->count, palette->first_index);
}

void mx_put_palette_struct_at(PaletteStruct* palette, uint16_t first_index) {
  // Stored first, because the load reads the index back from the header: 300 is kept, and used, as
  // 44.
  palette->first_index = static_cast<uint8_t>(first_index);
  mx_put_palette_struct(palette);
}
