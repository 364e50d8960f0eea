// The keys a headless run presses, from the runner's --keys option: a comma-separated list of
// TIME:KEY items, TIME in virtual seconds from power-on, KEY a name of scan_codes.h followed by
// + (goes down), - (comes up) or nothing (tapped: down, and up kTapSeconds later). For example
// "0.5:Right+,0.9:Right-,2.0:Escape".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct ScriptedKey {
  double seconds;
  uint8_t code;   // set 1 make code
  bool extended;  // sent after E0h
  bool down;
};

constexpr double kTapSeconds = 0.1;  // longer than a frame, shorter than the keyboard's repeat delay

// False, with a one-line reason in `error`, for a list that is empty or has an item that is not
// TIME:KEY, a time that is not a plain decimal of at most `max_seconds`, or a key without a name;
// and for a script that cannot be typed as written: taken in the order of time (items of the same
// time in the order given), a key that goes down while it is down, or comes up while it is up
// (a release scripted before its press). A key may stay down at the end.
bool parse_key_script(const std::string& text, double max_seconds, std::vector<ScriptedKey>& keys, std::string& error);

// The time of the script's last key event (0 for none).
double last_key_seconds(const std::vector<ScriptedKey>& keys);

}  // namespace host
