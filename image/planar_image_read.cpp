#include "display/page_offset.h"
#include "image/image_stream.h"
#include "image/planar_image_format.h"
#include "platform/hw.h"
#include "platform/ports.h"

// The header is checked whole, and the file's length against what the header announces, before
// anything is written: a planar image file that is too short is refused as truncated up front.
uint16_t open_planar_image(ImageFile* image, const uint8_t* header, uint32_t size) {
  if (header[4] != PLANAR_IMAGE_VERSION) return MX_IMAGE_UNKNOWN_FORMAT;
  const uint16_t width = read_le16(header + 6), height = read_le16(header + 8);
  const uint16_t first = header[10], count = read_le16(header + 12);
  if (width == 0 || height == 0 || count > 256 || first + count > 256) return MX_IMAGE_BAD_HEADER;
  const uint32_t pixels = static_cast<uint32_t>(width) * height;
  if (size < PLANAR_IMAGE_HEADER_SIZE + 3u * count + pixels) return MX_IMAGE_TRUNCATED;
  if (!read_exactly(image->file, image->palette, 3u * count)) return MX_IMAGE_TRUNCATED;
  for (uint16_t i = 0; i < 3 * count; ++i) image->palette[i] &= 0x3F;
  image->width = width;
  image->height = height;
  image->palette_first = first;
  image->palette_count = count;
  image->format = image_format_planar;
  return MX_IMAGE_OK;
}

// Block k holds the pixels whose x mod 4 is k; on the target they lie in plane (x + k) mod 4,
// from column (x + k) / 4 on. One Map Mask write a block, then its rows as they are read.
uint16_t read_planar_image(ImageFile* image, const ImageTarget& t) {
  ByteStream* stream = image_stream();
  stream_start(stream, image->file, 0xFFFFFFFFu);
  for (uint16_t k = 0; k < 4; ++k) {
    const uint16_t row_bytes = planar_image_block_row(image->width, k);
    if (row_bytes == 0) continue;
    hw_out8(kSequencerData, static_cast<uint8_t>(1u << ((t.x + k) & 3)));  // the sequencer index is at Map Mask already
    const uint32_t column = static_cast<uint32_t>(t.x + k) >> 2;
    for (uint16_t r = 0; r < image->height; ++r) {
      uint16_t dest = page_offset(t.page, static_cast<uint16_t>(column), static_cast<uint16_t>(t.y + r), t.bpl);
      for (uint16_t left = row_bytes; left != 0;) {
        const uint8_t* bytes;
        const uint16_t n = stream_take(stream, left, &bytes);
        if (n == 0) return MX_IMAGE_TRUNCATED;  // the file shrank, or a read failed
        hw_video_write_block8(dest, bytes, n);
        dest = static_cast<uint16_t>(dest + n);
        left = static_cast<uint16_t>(left - n);
      }
    }
  }
  return MX_IMAGE_OK;
}
