// The mouse driver's services (INT 33h) and its handling of the mouse's packets, as a DOS mouse
// driver gives them: position within the ranges set, from the mickeys through the mickey-to-pixel
// ratios (8 mickeys to 8 pixels across and 16 to 8 down, unless set), buttons, the presses and
// releases counted and where the last of each was, the motion counters, a cursor count (the
// driver draws no cursor: in the unchained modes it could not, so programs draw their own), and
// the program's event routine, called for the events its mask names.
#pragma once

#include <cstdint>

#include "platform/hw.h"
#include "platform/sim/mouse.h"

namespace sim {

struct MouseDriver {
  bool loaded = true;     // a driver is there (a program finds none when false)
  int32_t x = 320, y = 100;
  int32_t min_x = 0, max_x = 639, min_y = 0, max_y = 199;
  int32_t ratio_x = 8, ratio_y = 16;  // mickeys per 8 pixels
  int32_t rest_x = 0, rest_y = 0;     // mickeys not yet a whole pixel, times 8
  int32_t counter_x = 0, counter_y = 0;  // mickeys since function 0Bh was last called
  uint8_t buttons = 0;
  uint16_t presses[3] = {}, releases[3] = {};
  int32_t press_x[3] = {}, press_y[3] = {}, release_x[3] = {}, release_y[3] = {};
  int16_t cursor = -1;    // the cursor's show count: shown at 0
  uint16_t mask = 0;      // the events the routine is called for
  hw_mouse_routine routine = nullptr;

  // Function 00h without the hardware's part: everything back as a reset leaves it.
  void reset();
  // INT 33h: the function in r.ax, its results in r.
  void call(HwMouseRegisters& r);
  // A packet from the mouse: the new position and buttons. Returns the events it makes (bit 0
  // motion, 1/2 left pressed/released, 3/4 right, 5/6 middle) and, in `event`, the registers
  // the routine gets.
  uint16_t packet(const MousePacket& p, HwMouseRegisters& event);
};

}  // namespace sim
