/*
 * Opens an image file, tells its format from the first bytes and passes it to the planar or PCX
 * reader, then checks the target rectangle before pixels are read. The ImageFile carries the open
 * handle from mx_open_image to mx_read_image, which closes it on every path. The stream functions
 * hand out file bytes from one buffer, refilled only once it is drained.
 */
#include <string.h>

#include "image/image.h"
#include "image/image_stream.h"
#include "image/planar_image_format.h"

// Each call returns the same static object, so only one image can be streamed at a time.
ByteStream* image_stream(void) {
  static ByteStream stream;
  return &stream;
}

void stream_start(ByteStream* s, FILE* file, uint32_t limit) {
  s->file = file;
  s->left = limit;
  s->pos = s->len = 0;
}

// `left` counts bytes not yet fetched from the file, not those still in the buffer; at 0 the
// buffered bytes can still be read.
static bool stream_fill(ByteStream* s) {
  if (s->pos < s->len) return true;
  if (s->left == 0) return false;
  const uint32_t want = s->left < sizeof s->buffer ? s->left : sizeof s->buffer;
  s->len = static_cast<uint16_t>(fread(s->buffer, 1, want, s->file));
  s->pos = 0;
  s->left -= s->len;
  if (s->len == 0) s->left = 0;  // the file ended early or cannot be read
  return s->len != 0;
}

int stream_byte(ByteStream* s) { return stream_fill(s) ? s->buffer[s->pos++] : -1; }

// May give fewer than `want`, since it stops at the buffer's end: with 10 bytes buffered, asking
// for 25 gives 10. The pointer holds only until the next refill.
uint16_t stream_take(ByteStream* s, uint16_t want, const uint8_t** bytes) {
  if (!stream_fill(s)) return 0;
  const uint16_t n = static_cast<uint16_t>(s->len - s->pos) < want ? static_cast<uint16_t>(s->len - s->pos) : want;
  *bytes = s->buffer + s->pos;
  s->pos = static_cast<uint16_t>(s->pos + n);
  return n;
}

uint16_t stream_peek(ByteStream* s, const uint8_t** bytes) {
  if (!stream_fill(s)) return 0;
  *bytes = s->buffer + s->pos;
  return static_cast<uint16_t>(s->len - s->pos);
}

bool read_exactly(FILE* file, void* into, uint32_t n) { return fread(into, 1, n, file) == n; }

bool file_size(FILE* file, uint32_t* size) {
  if (fseek(file, 0, SEEK_END) != 0) return false;
  const long end = ftell(file);
  if (end < 0) return false;
  *size = static_cast<uint32_t>(end);
  return true;
}

void mx_close_image(ImageFile* image) {
  if (image->file != nullptr) fclose(image->file);
  image->file = nullptr;
}

// Clears `image` without closing it, so a file still open there must be closed first.
uint16_t mx_open_image(ImageFile* image, const char* path) {
  memset(image, 0, sizeof *image);
  FILE* f = fopen(path, "rb");
  if (f == nullptr) return MX_IMAGE_CANNOT_OPEN;
  image->file = f;
  // The first bytes tell the format: "MXPI" a planar image file, 0Ah a PCX.
  uint8_t header[128];
  uint32_t size = 0;
  uint16_t result = MX_IMAGE_UNKNOWN_FORMAT;
  if (!file_size(f, &size) || fseek(f, 0, SEEK_SET) != 0) {
    result = MX_IMAGE_CANNOT_OPEN;
  } else {
    // An empty file gives 0: nothing is read, neither signature matches, and the result stays
    // MX_IMAGE_UNKNOWN_FORMAT.
    const uint32_t have = size < sizeof header ? size : static_cast<uint32_t>(sizeof header);
    if (!read_exactly(f, header, have)) {
      result = MX_IMAGE_CANNOT_OPEN;
    } else if (have >= 4 && memcmp(header, PLANAR_IMAGE_MAGIC, 4) == 0) {
      if (have < PLANAR_IMAGE_HEADER_SIZE)
        result = MX_IMAGE_TRUNCATED;
      else if (fseek(f, PLANAR_IMAGE_HEADER_SIZE, SEEK_SET) != 0)
        result = MX_IMAGE_CANNOT_OPEN;
      else
        result = open_planar_image(image, header, size);
    } else if (have >= 1 && header[0] == 0x0A) {
      result = have < sizeof header ? static_cast<uint16_t>(MX_IMAGE_TRUNCATED) : open_pcx_image(image, header, size);
    }
  }
  if (result != MX_IMAGE_OK) mx_close_image(image);
  return result;
}

uint16_t mx_read_image(ImageFile* image, int16_t x, int16_t y, uint16_t page, uint16_t layout_width, uint16_t layout_height) {
  if (image->file == nullptr) return MX_IMAGE_NOT_OPEN;
  // Only the image's rectangle is ever written: it must lie inside the area, and inside the plane.
  const uint16_t bpl = static_cast<uint16_t>(layout_width >> 2);
  // Offset of the last byte written: page 0, y 10, height 20, 80 bytes a line, x 5 and width 10
  // give 29 * 80 + (14 >> 2) = 2323.
  const uint32_t last = static_cast<uint32_t>(page) + (static_cast<uint32_t>(y) + image->height - 1) * bpl +
                        ((static_cast<uint32_t>(x) + image->width - 1) >> 2);
  if (x < 0 || y < 0 || static_cast<uint32_t>(x) + image->width > 4u * bpl ||
      static_cast<uint32_t>(y) + image->height > layout_height || last > 0xFFFFu) {
    mx_close_image(image);
    return MX_IMAGE_TOO_LARGE;
  }
  const ImageTarget t = {x, y, page, bpl};
  const uint16_t result = image->format == image_format_planar ? read_planar_image(image, t) : read_pcx_image(image, t);
  mx_close_image(image);
  return result;
}
