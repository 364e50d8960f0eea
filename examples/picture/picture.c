/* picture: a picture made by mximg, streamed from its file straight into the page, framed by
   lines and faded in from black; a key ends it.
     picture [FILE]     (default PICTURE.PLI, in the current folder: drive C:) */
#include <mx.h>
#include <stdio.h>
#include <string.h>

static ImageFile image;      /* about 790 bytes: static, as a DOS program's stack is small */
static uint8_t colours[768]; /* the whole colour table the fade ends on */

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "PICTURE.PLI";
  uint16_t result = mx_open_image(&image, path); /* its header and colours; the pixels wait */
  if (result != MX_IMAGE_OK) {
    printf("picture: %s cannot be shown: %s\n", path, mx_image_error_text(result));
    return 1;
  }
  mx_set_mode(0, 320);                  /* 320 x 200 pixels, page at offset 0 */
  mx_fade_to_black(256, 0, 0);          /* every colour black in the next retrace: nothing shows yet */
  mx_fill_rect(0, 0, 320, 200, 0, 254); /* the page in colour 254, which the fade leaves black */

  /* Centred (a picture wider or taller than the page is refused, nothing drawn). */
  int16_t x = (int16_t)(image.width < 320 ? (320 - image.width) / 2 : 0);
  int16_t y = (int16_t)(image.height < 200 ? (200 - image.height) / 2 : 0);
  result = mx_read_image(&image, x, y, 0, display_state.logical_width, (uint16_t)display_state.max_height);
  if (result != MX_IMAGE_OK) {
    mx_set_text_mode();
    printf("picture: %s cannot be shown: %s\n", path, mx_image_error_text(result));
    return 1;
  }

  /* The file's colours are for entries palette_first on. Past them, 254 is the black around the
     picture and 255 the white of its frame (a picture of all 256 colours gives its own). */
  memcpy(colours + 3 * image.palette_first, image.palette, 3u * image.palette_count);
  if (image.palette_first + image.palette_count <= 255) memset(colours + 3 * 255, 63, 3);
  int16_t x0 = (int16_t)(x - 2), y0 = (int16_t)(y - 2);
  int16_t x1 = (int16_t)(x + image.width + 1), y1 = (int16_t)(y + image.height + 1);
  mx_horizontal_line(x0, x1, y0, 0, 255); /* lines are clipped: a frame past the edge is left out */
  mx_horizontal_line(x0, x1, y1, 0, 255);
  mx_vertical_line(x0, y0, y1, 0, 255);
  mx_vertical_line(x1, y0, y1, 0, 255);
  mx_line(0, 0, x0, y0, 0, 255); /* from the page's corners to the frame's */
  mx_line(319, 0, x1, y0, 0, 255);
  mx_line(0, 199, x0, y1, 0, 255);
  mx_line(319, 199, x1, y1, 0, 255);

  mx_fade_from_black(colours, 256, 0, 35); /* half a second: one step a retrace */
  mx_read_key();                           /* waits for a keystroke and takes it */
  mx_set_text_mode();
  printf("picture: %u x %u pixels from %s\n", (unsigned)image.width, (unsigned)image.height, path);
  return 0;
}
