// Colours of an RGB image turned into palette indices: mapped to a given palette, or quantised
// to at most N colours.
//
// Every colour is first taken to the DAC's 6-bit precision, since nothing finer can be shown.
// When the image then has no more than N distinct colours, those are its palette, in the order
// they first appear (row by row): nothing is lost. Otherwise the palette comes from median cut:
// the set of distinct colours, each weighted by its number of pixels, is split in two along
// the widest of its red, green and blue ranges at the pixel-weighted median, the widest box
// split again, and so on until there are N boxes; each box gives the pixel-weighted mean of its
// colours. Every pixel then takes the nearest palette colour (squared distance in 6-bit RGB,
// the lower index on a tie); there is no dithering, so flat areas stay flat.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/mximg/png_input.h"

namespace mximg {

struct Indexed {
  std::vector<uint8_t> indices;  // one a pixel
  std::vector<Rgb6> palette;     // the colours of entries first .. first + size - 1
  unsigned first = 0;
};

// `colours` are the image's pixels in 6-bit RGB; `transparent` marks pixels that take index 0,
// which no other pixel then takes. With a palette (entries 0 .. size - 1, of which those from
// first_entry on are given) the pixels take its nearest given entries, never entry 0 when some
// pixel is transparent, and the given entries are the result's palette. Quantised, the colours
// are numbered from `first` on, at most most_colours of them and none past entry 255; with
// first 0 and some pixel transparent, entry 0 is black and kept for those pixels.
Indexed map_to_palette(const std::vector<Rgb6>& colours, const std::vector<bool>& transparent, const std::vector<Rgb6>& palette,
                       size_t first_entry);
Indexed quantise(const std::vector<Rgb6>& colours, const std::vector<bool>& transparent, unsigned most_colours, unsigned first);

}  // namespace mximg
