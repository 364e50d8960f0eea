#include "palette/dac_write.h"
#include "palette/palette.h"

namespace {

constexpr int16_t kContrastGroup = 41;  // colours per retrace group: each costs more to compute

// k and k + 128 act alike; 127 leaves colours as they are.
uint8_t contrast_amount(uint16_t contrast) { return static_cast<uint8_t>(127 - (contrast & 0x7F)); }

// v - s in 8 bits, 0 when that has bit 7 set: max(0, v - s) for components 0 to 63.
uint8_t reduce(uint8_t v, uint8_t s) {
  uint8_t t = static_cast<uint8_t>(v - s);
  return (t & 0x80) ? 0 : t;
}

}  // namespace

uint16_t mx_copy_palette_contrast(const PaletteStruct* source, PaletteStruct* dest, uint16_t contrast) {
  uint8_t s = contrast_amount(contrast);
  uint8_t count = source->count;
  dest->first_index = source->first_index;
  dest->count = count;
  const uint8_t* from = palette_triplets(source);
  uint8_t* to = palette_triplets(dest);
  uint8_t all = 0, greens = 0;
  for (uint8_t k = 0; k < count; ++k) {  // a count of 0 touches no triplet
    uint8_t r = reduce(from[0], s), g = reduce(from[1], s), b = reduce(from[2], s);
    to[0] = r;
    to[1] = g;
    to[2] = b;
    all = static_cast<uint8_t>(all | r | g | b);
    greens = static_cast<uint8_t>(greens | g);
    from += 3;
    to += 3;
  }
  return static_cast<uint16_t>(greens << 8 | all);
}

void mx_put_palette_contrast(const PaletteStruct* palette, uint16_t contrast) {
  uint8_t count = palette->count;
  if (count == 0) return;
  uint8_t s = contrast_amount(contrast);
  const uint8_t* from = palette_triplets(palette);
  uint8_t index = palette->first_index;
  RetraceGroups groups;
  retrace_groups_begin(&groups, kContrastGroup);
  for (uint8_t k = 0; k < count; ++k) {
    uint8_t rgb[3] = {reduce(from[0], s), reduce(from[1], s), reduce(from[2], s)};
    dac_write_colour(index++, rgb);
    from += 3;
    retrace_groups_next(&groups);
  }
}
