// The mouse of a headless run, from the runner's --mouse option: a comma-separated list of
// TIME:ACTION items, TIME in virtual seconds from power-on:
//   move DX DY   the mouse moves DX, DY mickeys (its counts: right and down are positive)
//   to X Y       the mouse moves so that the driver's pointer comes to (X, Y), in the driver's
//                coordinates (for a program that installed the library's mouse: its screen's pixels)
//   Left+ Left-  a button goes down, comes up; Left alone: down, and up kTapSeconds later
//                (Right and Middle the same)
// For example "0.5:to 160 100,0.6:Left+,0.8:move 40 0,0.9:Left-".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct ScriptedMouse {
  enum Kind { move, to, button } kind;
  double seconds;
  int32_t x = 0, y = 0;  // move: mickeys; to: the driver's coordinates
  uint8_t button_bit = 0;  // 1 left, 2 right, 4 middle
  bool down = false;
};

// False, with a one-line reason in `error`, for an empty list, an item that is not TIME:ACTION,
// a time that is not a plain decimal of at most `max_seconds`, numbers that are not whole (or
// out of 16 bits), a button that is not named, or a button that goes down while it is down or
// comes up while it is up (taken in the order of time).
bool parse_mouse_script(const std::string& text, double max_seconds, std::vector<ScriptedMouse>& events, std::string& error);

}  // namespace host
