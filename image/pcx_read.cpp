#include <string.h>

#include "draw/linear_rows.h"
#include "image/image_stream.h"

// A PCX of 256 colours: a 128-byte header; run-length coded lines of `line_bytes` bytes each
// (a byte C0h + n repeats the byte after it n times, any other byte stands for itself; a run
// never crosses the end of a line); then the byte 0Ch and 256 red, green, blue triplets of 8
// bits.
namespace {

constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kPaletteSize = 1 + 768;
// Decoded lines are kept until they are written, four Map Mask writes a band: 1 KB holds three
// lines of 320 pixels. A line longer than the band is written a band's length at a time.
constexpr uint16_t kBandBytes = 1024;

uint8_t band[kBandBytes + 64];  // the slack: what a run's last eight-byte store may pass

}  // namespace

uint16_t open_pcx_image(ImageFile* image, const uint8_t* header, uint32_t size) {
  // Version 5, run-length coded, 8 bits a pixel in one plane: the 256-colour kind.
  if (header[1] != 5 || header[2] != 1 || header[3] != 8 || header[65] != 1) return MX_IMAGE_UNKNOWN_FORMAT;
  const uint16_t x_min = read_le16(header + 4), y_min = read_le16(header + 6);
  const uint16_t x_max = read_le16(header + 8), y_max = read_le16(header + 10);
  const uint16_t line_bytes = read_le16(header + 66);
  if (x_max < x_min || y_max < y_min) return MX_IMAGE_BAD_HEADER;
  const uint32_t width = static_cast<uint32_t>(x_max) - x_min + 1, height = static_cast<uint32_t>(y_max) - y_min + 1;
  if (width > 0xFFFF || height > 0xFFFF || line_bytes < width) return MX_IMAGE_BAD_HEADER;
  if (size < kHeaderSize + kPaletteSize) return MX_IMAGE_TRUNCATED;
  uint8_t marker = 0;
  if (fseek(image->file, static_cast<long>(size - kPaletteSize), SEEK_SET) != 0 || !read_exactly(image->file, &marker, 1))
    return MX_IMAGE_TRUNCATED;
  if (marker != 0x0C) return MX_IMAGE_UNKNOWN_FORMAT;  // no 256-colour palette at the end
  if (!read_exactly(image->file, image->palette, 768)) return MX_IMAGE_TRUNCATED;
  for (uint16_t i = 0; i < 768; ++i) image->palette[i] = static_cast<uint8_t>(image->palette[i] >> 2);
  if (fseek(image->file, static_cast<long>(kHeaderSize), SEEK_SET) != 0) return MX_IMAGE_TRUNCATED;
  image->width = static_cast<uint16_t>(width);
  image->height = static_cast<uint16_t>(height);
  image->palette_first = 0;
  image->palette_count = 256;
  image->line_bytes = line_bytes;
  image->data_end = size - kPaletteSize;
  image->format = image_format_pcx;
  return MX_IMAGE_OK;
}

namespace {

// n copies of b (n < 64) from column at of a line of width pixels, the columns past the width
// dropped: eight bytes a store, the last store reaching at most 7 bytes past the run. What it
// passes is the rest of this line or the next lines, decoded later, or the band's slack.
inline void put_run(uint8_t* line, uint16_t at, uint16_t n, uint8_t b, uint16_t width) {
  if (at >= width) return;
  const uint64_t eight = 0x0101010101010101ull * b;
  uint8_t* p = line + at;
  for (uint16_t k = 0; k < n; k = static_cast<uint16_t>(k + 8), p += 8) memcpy(p, &eight, 8);
}

// One line of a band, straight from the stream's buffer: a literal byte stored, a run filled
// whole. Only a run whose count ends one buffer and whose byte begins the next goes through
// stream_byte.
uint16_t decode_line(ByteStream* stream, uint8_t* line, uint16_t width, uint16_t line_bytes) {
  uint16_t at = 0;
  while (at < line_bytes) {
    const uint8_t* bytes;
    const uint16_t available = stream_peek(stream, &bytes);
    if (available == 0) return MX_IMAGE_TRUNCATED;
    uint16_t i = 0;
    while (i < available && at < line_bytes) {
      const uint8_t b = bytes[i];
      if (b < 0xC0) {
        if (at < width) line[at] = b;
        ++at;
        ++i;
        continue;
      }
      if (i + 1 == available) break;
      const uint16_t n = static_cast<uint16_t>(b & 0x3F);
      if (at + n > line_bytes) return MX_IMAGE_BAD_RUN;
      put_run(line, at, n, bytes[i + 1], width);
      at = static_cast<uint16_t>(at + n);
      i = static_cast<uint16_t>(i + 2);
    }
    stream_skip(stream, i);
    if (at < line_bytes && i < available) {  // a run's count at the end of the buffer
      const uint16_t n = static_cast<uint16_t>(bytes[i] & 0x3F);
      stream_skip(stream, 1);
      const int b = stream_byte(stream);
      if (b < 0) return MX_IMAGE_TRUNCATED;
      if (at + n > line_bytes) return MX_IMAGE_BAD_RUN;
      put_run(line, at, n, static_cast<uint8_t>(b), width);
      at = static_cast<uint16_t>(at + n);
    }
  }
  return MX_IMAGE_OK;
}

// A line longer than the band, a byte at a time, written out a band's length at a time.
uint16_t read_long_line(ByteStream* stream, const ImageFile* image, const ImageTarget& t, uint16_t y) {
  const uint16_t width = image->width;
  uint16_t piece = 0;  // image column of band[0]
  for (uint16_t at = 0; at < image->line_bytes;) {
    int b = stream_byte(stream);
    if (b < 0) return MX_IMAGE_TRUNCATED;
    uint16_t n = 1;
    if ((b & 0xC0) == 0xC0) {
      n = static_cast<uint16_t>(b & 0x3F);
      b = stream_byte(stream);
      if (b < 0) return MX_IMAGE_TRUNCATED;
      if (at + n > image->line_bytes) return MX_IMAGE_BAD_RUN;
    }
    for (uint16_t i = 0; i < n; ++i, ++at) {
      if (at >= width) continue;  // the padding after the image is dropped
      band[at - piece] = static_cast<uint8_t>(b);
      if (at + 1 - piece == kBandBytes || at + 1 == width) {
        write_linear_rows(band, kBandBytes, 0, at - piece, 0, 0, t.x + piece, t.y + y, t.page, t.bpl, false);
        piece = static_cast<uint16_t>(at + 1);
      }
    }
  }
  return MX_IMAGE_OK;
}

}  // namespace

// Lines are decoded into the band and written plane by plane whenever it is full.
uint16_t read_pcx_image(ImageFile* image, const ImageTarget& t) {
  const uint16_t width = image->width;
  ByteStream* stream = image_stream();
  stream_start(stream, image->file, image->data_end - kHeaderSize);
  if (width > kBandBytes) {
    for (uint16_t y = 0; y < image->height; ++y) {
      const uint16_t result = read_long_line(stream, image, t, y);
      if (result != MX_IMAGE_OK) return result;
    }
    return MX_IMAGE_OK;
  }
  const uint16_t band_lines = static_cast<uint16_t>(kBandBytes / width);
  uint16_t first_line = 0, lines = 0;
  for (uint16_t y = 0; y < image->height; ++y) {
    const uint16_t result = decode_line(stream, band + static_cast<uint32_t>(lines) * width, width, image->line_bytes);
    if (result != MX_IMAGE_OK) return result;
    if (++lines == band_lines || y + 1 == image->height) {
      write_linear_rows(band, width, 0, width - 1, 0, lines - 1, t.x, t.y + first_line, t.page, t.bpl, false);
      first_line = static_cast<uint16_t>(first_line + lines);
      lines = 0;
    }
  }
  return MX_IMAGE_OK;
}
