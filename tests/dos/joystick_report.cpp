// The joysticks as a program sees them, for the game port's checks: what mx_joystick_find found
// (or "no joystick", and the end), then a reading each retrace, calibrated from the first (the centre) and
// widened by every one after; a line each time the buttons change, with the first stick's axes
// then; at a key (or after the retraces its argument gives), where the axes ended and their
// counts. The same source is JOY.COM in DOSBox
// and the runner's program on the virtual PC (a --joystick script).
#include <stdio.h>
#include <stdlib.h>

#include "mx.h"

int main(int argc, char** argv) {
  const long retraces = argc > 1 ? atol(argv[1]) : 0;  // 0: until a key
  const uint16_t axes = mx_joystick_find();
  if (axes == 0) {
    printf("no joystick\n");
    return 0;
  }
  printf("joystick: axes %u\n", axes);
  JoystickReading r;
  JoystickCalibration c;
  mx_joystick_read(&r);
  mx_joystick_centre(&c, &r);
  uint8_t buttons = 0;
  for (long n = 0; retraces > 0 ? n < retraces : !hw_key_waiting(); ++n) {
    mx_wait_retrace();
    mx_joystick_read(&r);
    mx_joystick_extend(&c, &r);
    if (r.buttons != buttons) {
      printf("buttons %u at %d,%d\n", r.buttons, mx_joystick_axis(&c, &r, 0), mx_joystick_axis(&c, &r, 1));
      buttons = r.buttons;
    }
  }
  if (retraces == 0) mx_read_key();
  printf("ended at %d,%d, axes %u, counts %u %u, centre %u %u\n", mx_joystick_axis(&c, &r, 0), mx_joystick_axis(&c, &r, 1),
         r.axes, r.count[0], r.count[1], c.centre[0], c.centre[1]);
  return 0;
}
