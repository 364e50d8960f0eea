/* hello: a mode, a few shapes and a caption, a key, text mode and a line of output. */
#include <stdio.h>
#include <mx.h>

int main(void) {
  mx_set_mode(0, 320);                       /* 320 x 200 pixels, one page at offset 0 */
  mx_text_init();                            /* the video BIOS's fonts, 8 x 8 current */
  mx_fill_rect(0, 0, 320, 200, 0, 1);        /* x0, y0, x1, y1 (exclusive), page, colour: blue */
  mx_filled_circle(40, 40, 80, 14, 0);       /* x, y, diameter, colour, page: a yellow disc */
  mx_circle(130, 40, 80, 15, 0);             /* a white ring */
  mx_fill_rect(220, 50, 300, 110, 0, 4);     /* a red block */
  mx_printf(92, 160, 0, 15, "Hello from mode %d", display_state.mode);
  mx_read_key();                             /* waits for a keystroke and takes it */
  mx_set_text_mode();
  printf("hello: %d x %u pixels\n", display_state.phys_width, display_state.phys_height);
  return 0;
}
