#include <string.h>

#include "display/display_state.h"
#include "image/image.h"

// In a file of its own: a program that opens and reads its images itself does not carry this
// ImageFile.
uint16_t mx_load_image(const char* path, int16_t x, int16_t y, uint16_t page, uint8_t* palette) {
  static ImageFile image;  // 790 bytes: not on a DOS program's stack
  uint16_t result = mx_open_image(&image, path);
  if (result != MX_IMAGE_OK) return result;
  result = mx_read_image(&image, x, y, page, display_state.logical_width, static_cast<uint16_t>(display_state.max_height));
  if (result == MX_IMAGE_OK && palette != nullptr) memcpy(palette + 3 * image.palette_first, image.palette, 3u * image.palette_count);
  return result;
}
