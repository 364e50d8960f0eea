/*
 * Reads the --mouse option into move, to and button events and checks that the button events fit
 * together. for_each_script_item supplies the time and words of an item; the callback tells a
 * movement from a button by the first word and appends the events. Once the items are taken, a
 * pass in order of time tracks the held buttons in a mask. The caller gets the events as written,
 * not sorted.
 */
#include "platform/host/mouse_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/host/key_script.h"
#include "platform/host/script_items.h"

namespace host {

namespace {

// A whole number of 16 bits, signed.
bool whole(const std::string& s, int32_t& out) {
  // Empty text is refused first, because strtol would stop at once on the terminating zero and
  // look like a success with value 0.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise be taken for its own.
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < -32768 || v > 32767) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Letter case is ignored, so "LEFT" and "Left" both give 1. 0 means no such button.
uint8_t button_named(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "middle") return 4;
  return 0;
}

}  // namespace

bool parse_mouse_script(const std::string& text, double max_seconds, std::vector<ScriptedMouse>& events, std::string& error) {
  events.clear();
  const bool items_taken = for_each_script_item(
      text, "--mouse", "0.5:to 160 100, 0.6:Left", max_seconds, error,
      [&](const std::string& where, double seconds, const std::vector<std::string>& w) {
    if (!w.empty() && (w[0] == "move" || w[0] == "to")) {
      ScriptedMouse e{w[0] == "move" ? ScriptedMouse::move : ScriptedMouse::to, seconds};
      if (w.size() != 3 || !whole(w[1], e.x) || !whole(w[2], e.y)) {
        error = where + ": " + w[0] + " takes two whole numbers (" + (w[0] == "move" ? "DX DY, in mickeys" : "X Y") + ")";
        return false;
      }
      events.push_back(e);
    } else {
      // With more words than one the name stays empty, so how is 0 and pop_back is not reached.
      std::string name = w.size() == 1 ? w[0] : "";
      const char how = name.empty() ? 0 : name.back();
      if (how == '+' || how == '-') name.pop_back();
      const uint8_t bit = button_named(name);
      if (w.size() != 1 || bit == 0) {
        error = where + ": not move DX DY, to X Y, or a button (Left, Right, Middle, with + or - or alone)";
        return false;
      }
      if (how != '-') events.push_back(ScriptedMouse{ScriptedMouse::button, seconds, 0, 0, bit, true});
      // "0.6:Left" gives a press at 0.6 and, from this line, a release at 0.7; "Left-" gives just
      // the release, at its own time.
      if (how != '+') events.push_back(ScriptedMouse{ScriptedMouse::button, how == '-' ? seconds : seconds + kTapSeconds, 0, 0, bit, false});
    }
    return true;
      });
  if (!items_taken) return false;
  // A button must go down and up by turns, in the order of time.
  std::vector<size_t> order(events.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so "0.5:Left-,0.5:Left+" releases and presses again at the same moment, provided the
  // button was down before.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return events[a].seconds < events[b].seconds; });
  uint8_t held = 0;
  for (size_t i : order) {
    const ScriptedMouse& e = events[i];
    // Movements do not touch the mask, so they may fall between a press and its release, as in a
    // drag.
    if (e.kind != ScriptedMouse::button) continue;
    const bool is_down = (held & e.button_bit) != 0;
    if (e.down == is_down) {
      const char* name = e.button_bit == 1 ? "Left" : e.button_bit == 2 ? "Right" : "Middle";
      char when[32];
      std::snprintf(when, sizeof when, "%g", e.seconds);
      error = std::string("--mouse: ") + name + (e.down ? " goes down at " : " comes up at ") + when + " s while it is " +
              (e.down ? "down" : "up");
      return false;
    }
    // Sets or clears one button and leaves the others: with left and right held the mask is 3, and
    // releasing left makes it 2.
    held = static_cast<uint8_t>(e.down ? held | e.button_bit : held & ~e.button_bit);
  }
  return true;
}

}  // namespace host
