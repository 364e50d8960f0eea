// Images from files, streamed straight into display memory: the library's planar image file
// (written by the host tool mximg) and 256-colour PCX, the format of DOS paint programs. An
// image is read in small pieces and written into a page or into off-screen display memory as
// it comes, so it never has to fit in the program's memory; from off-screen memory the latch
// copy (mx_copy_video_rect) moves it onto the pages. Files are read through the C library
// (fopen, fread, fseek, fclose).
#pragma once

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Results of the image routines.
enum ImageResult {
  MX_IMAGE_OK = 0,
  MX_IMAGE_CANNOT_OPEN = 1,     // the file does not exist or cannot be read
  MX_IMAGE_UNKNOWN_FORMAT = 2,  // neither a planar image file nor a PCX of 8 bits a pixel in one plane
  MX_IMAGE_BAD_HEADER = 3,      // sizes that cannot be: no pixels, a palette past entry 255, PCX lines shorter than the image
  MX_IMAGE_TRUNCATED = 4,       // the file ends before its pixels or its palette do, or cannot be read on
  MX_IMAGE_TOO_LARGE = 5,       // the image does not fit the target area
  MX_IMAGE_BAD_RUN = 6,         // a PCX run goes past the end of its line
  MX_IMAGE_NOT_OPEN = 7         // mx_read_image without a successful mx_open_image
};

// An image file between mx_open_image and mx_read_image (about 790 bytes: on DOS keep it static
// rather than on the stack).
typedef struct ImageFile {
  FILE* file;              // open until mx_read_image or mx_close_image; null otherwise
  uint16_t width;          // pixels
  uint16_t height;         // lines
  uint16_t palette_first;  // the file's colours are for DAC entries palette_first ..
  uint16_t palette_count;  //   palette_first + palette_count - 1 (a PCX gives all 256)
  uint8_t palette[768];    // their red, green, blue, 0 to 63, the colour of palette_first first
  uint8_t format;          // 1 planar image file, 2 PCX
  uint16_t line_bytes;     // PCX: bytes of one decoded line (the image's width and padding)
  uint32_t data_end;       // PCX: where the pixel data ends and the palette begins
} ImageFile;

// Opens the file at `path` and reads its header and palette into `image`; nothing is written
// to display memory. The format is told by the file's first bytes. Returns MX_IMAGE_OK with the
// file left open for mx_read_image, or another result with it closed.
uint16_t mx_open_image(ImageFile* image, const char* path);

// Streams the pixels of an opened image into display memory and closes the file. The target
// area is a layout of `layout_width` pixels a line (a multiple of 4: bytes per line are
// layout_width / 4, as mx_copy_video_rect counts them) and `layout_height` lines at offset
// `page`; the image's pixel (0, 0) goes to its pixel (x, y), which may have any x mod 4. For a
// page: display_state.logical_width and max_height. For off-screen memory: for example the
// image's own width rounded up to 4, from free_offset on. Only the image's own rectangle is
// written: an image that does not fit the area (or would run past the end of the 64 KB plane)
// gives MX_IMAGE_TOO_LARGE before anything is written; a file that turns out bad on the way
// (MX_IMAGE_TRUNCATED, MX_IMAGE_BAD_RUN) stops the load with part of the rectangle written and
// nothing outside it. One Map Mask write per plane block of a planar image file, four per band
// of decoded PCX lines (1 KB: three lines of 320 pixels; a longer line goes a band's length at a
// time), one store per pixel.
uint16_t mx_read_image(ImageFile* image, int16_t x, int16_t y, uint16_t page, uint16_t layout_width, uint16_t layout_height);

// Closes the file of an image that will not be read; nothing when it is closed already.
void mx_close_image(ImageFile* image);

// A one-line reason for a result of the image routines, to print: "done" for MX_IMAGE_OK, and
// "not an image result" for a number that is none of them. The text is the library's own and
// lasts for the whole run.
const char* mx_image_error_text(uint16_t result);

// mx_open_image, then mx_read_image into the page's layout at (x, y) (display_state's logical
// width and max_height); when it succeeds the file's colours go to `palette` (768 bytes, entry i
// at 3 * i; entries the file does not give are left as they were) unless it is null. The DAC is not touched: load
// or fade the colours in with the palette routines.
uint16_t mx_load_image(const char* path, int16_t x, int16_t y, uint16_t page, uint8_t* palette);

#ifdef __cplusplus
}
#endif
