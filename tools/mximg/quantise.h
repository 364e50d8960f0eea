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
  std::vector<Rgb6> palette;     // the colours of indices 0 .. size - 1
};

// `colours` are the image's pixels in 6-bit RGB; `transparent` marks pixels that take index 0,
// which is then kept for them alone (black in the palette). With a palette the pixels take its
// nearest entries from first_entry on (never entry 0 when some pixel is transparent) and it is
// the result's palette.
Indexed map_to_palette(const std::vector<Rgb6>& colours, const std::vector<bool>& transparent, const std::vector<Rgb6>& palette,
                       size_t first_entry);
Indexed quantise(const std::vector<Rgb6>& colours, const std::vector<bool>& transparent, unsigned most_colours);

}  // namespace mximg
