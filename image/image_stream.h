// The pieces the image loaders share: a file read in small chunks, and the check of the target
// area. Internal to image/.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "image/image.h"

// A file read 512 bytes at a time, up to a limit.
struct ByteStream {
  FILE* file;
  uint32_t left;    // bytes that may still be read from the file
  uint16_t pos, len;
  uint8_t buffer[512];
};

// The one stream the loaders share (a load reads one file at a time).
ByteStream* image_stream(void);
void stream_start(ByteStream* s, FILE* file, uint32_t limit);
// The next byte, or -1 at the limit or when the file ends or cannot be read.
int stream_byte(ByteStream* s);
// Points *bytes at up to `want` bytes that follow and returns how many (0 at the end).
uint16_t stream_take(ByteStream* s, uint16_t want, const uint8_t** bytes);
// Points *bytes at the bytes that follow in the buffer, reading more when it is empty, and
// returns how many (0 at the end); none is consumed until stream_skip.
uint16_t stream_peek(ByteStream* s, const uint8_t** bytes);
inline void stream_skip(ByteStream* s, uint16_t n) { s->pos = static_cast<uint16_t>(s->pos + n); }

// The layout the pixels go to, from mx_read_image's arguments.
struct ImageTarget {
  int32_t x, y;
  uint16_t page, bpl;
};

// Reads the whole of n bytes at the current position; false if the file ends first.
bool read_exactly(FILE* file, void* into, uint32_t n);
// The length of the file (its position is then at the end).
bool file_size(FILE* file, uint32_t* size);

uint16_t open_planar_image(ImageFile* image, const uint8_t* header, uint32_t size);
uint16_t read_planar_image(ImageFile* image, const ImageTarget& t);
uint16_t open_pcx_image(ImageFile* image, const uint8_t* header, uint32_t size);
uint16_t read_pcx_image(ImageFile* image, const ImageTarget& t);

enum ImageFormat : uint8_t { image_format_planar = 1, image_format_pcx = 2 };

inline uint16_t read_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
