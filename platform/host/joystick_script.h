// The joysticks of a headless run, from the runner's --joystick option: a comma-separated list
// of TIME:ACTION items, TIME in virtual seconds from power-on:
//   plug N, unplug N   stick N (1 or 2) plugged into the game port (its axes in the middle) or out
//   N X Y              stick N's axes at X and Y, -1 (left, up) to 1 (right, down)
//   NA+ NA- NA         stick N's button A (or B) down, up, or down and up kTapSeconds later
// For example "0:plug 1,0.5:1 1 0,0.8:1A,1.2:1 0 0".
#pragma once

#include <string>
#include <vector>

namespace host {

struct ScriptedJoystick {
  enum Kind { plug, unplug, move, button } kind;
  double seconds;
  int stick = 0;         // 0 or 1
  double x = 0, y = 0;   // move
  int button_index = 0;  // button: 0 to 3 (A and B of the first stick, then of the second)
  bool down = false;
};

// False, with a one-line reason in `error`, for an empty list, an item that is not TIME:ACTION,
// a time that is not a plain decimal of at most `max_seconds`, a stick that is not 1 or 2, a
// position outside -1 to 1, or a button that goes down while it is down or up while it is up.
bool parse_joystick_script(const std::string& text, double max_seconds, std::vector<ScriptedJoystick>& events,
                           std::string& error);

}  // namespace host
