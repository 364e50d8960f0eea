/*
 * Turns the text of the --joystick option into plug, move and button events, then checks that the
 * button events can happen in that sequence. for_each_script_item splits the text and hands the
 * callback each item's time and words; the callback checks the words and appends one event, or two
 * for a tap. A second pass walks the events by time with a mask of held buttons. The events
 * themselves stay in the order written, so a caller must not take them as sorted by time.
 */
#include "platform/host/joystick_script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/host/key_script.h"
#include "platform/host/script_items.h"

namespace host {

namespace {

// The whole string must be a number, so "0.5x" fails at the x. NaN fails too, because both
// comparisons with it are false.
bool position(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && out >= -1 && out <= 1;
}

// Gives the index from 0 that the events use, or -1 for anything but "1" or "2".
int stick_of(const std::string& s) { return s == "1" ? 0 : s == "2" ? 1 : -1; }

}  // namespace

bool parse_joystick_script(const std::string& text, double max_seconds, std::vector<ScriptedJoystick>& events,
                           std::string& error) {
  events.clear();
  const bool items_taken = for_each_script_item(
      text, "--joystick", "0:plug 1, 0.5:1 -1 0, 0.8:1A", max_seconds, error,
      [&](const std::string& where, double seconds, const std::vector<std::string>& w) {
    ScriptedJoystick e{ScriptedJoystick::plug, seconds};
    if (w.size() == 2 && (w[0] == "plug" || w[0] == "unplug")) {
      e.kind = w[0] == "plug" ? ScriptedJoystick::plug : ScriptedJoystick::unplug;
      e.stick = stick_of(w[1]);
      if (e.stick < 0) {
        error = where + ": the stick is 1 or 2";
        return false;
      }
      events.push_back(e);
    } else if (w.size() == 3) {
      e.kind = ScriptedJoystick::move;
      e.stick = stick_of(w[0]);
      // Three words are taken as a move whatever the first is, so "plug 1 2" is refused here with
      // the move's message.
      if (e.stick < 0 || !position(w[1], e.x) || !position(w[2], e.y)) {
        error = where + ": a move is the stick (1 or 2) and X and Y from -1 to 1";
        return false;
      }
      events.push_back(e);
    } else {
      // Any other count of words leaves b empty, which the length test below refuses before b[1]
      // is read.
      std::string b = w.size() == 1 ? w[0] : "";
      const char how = b.size() == 3 ? b[2] : 0;
      if (b.size() < 2 || b.size() > 3 || stick_of(b.substr(0, 1)) < 0 || (b[1] != 'A' && b[1] != 'B' && b[1] != 'a' && b[1] != 'b') ||
          (b.size() == 3 && how != '+' && how != '-')) {
        error = where + ": not plug N, unplug N, N X Y, or a button (1A, 1B, 2A, 2B, with + or - or alone)";
        return false;
      }
      e.kind = ScriptedJoystick::button;
      e.stick = stick_of(b.substr(0, 1));
      // Two indexes per stick: 1A is 0, 1B is 1, 2A is 2 and 2B is 3.
      e.button_index = 2 * e.stick + (b[1] == 'B' || b[1] == 'b' ? 1 : 0);
      if (how != '-') {
        e.down = true;
        events.push_back(e);
      }
      // A button alone passes both tests and gives two events: "0.8:1A" goes down at 0.8 and up at
      // 0.9.
      if (how != '+') {
        e.down = false;
        e.seconds = how == '-' ? seconds : seconds + kTapSeconds;
        events.push_back(e);
      }
    }
    return true;
      });
  if (!items_taken) return false;
  std::vector<size_t> order(events.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indexes are sorted rather than events. The sort is stable, so items of the same time are
  // checked in the order written.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return events[a].seconds < events[b].seconds; });
  // One bit per button_index, so the second stick's buttons are bits 2 and 3. A plug or unplug
  // clears its stick's pair: a button down at 0.5 and up at 1.5 is refused if that stick is
  // plugged at 1.
  uint8_t held = 0;
  for (size_t i : order) {
    const ScriptedJoystick& e = events[i];
    if (e.kind == ScriptedJoystick::unplug || e.kind == ScriptedJoystick::plug)
      held = static_cast<uint8_t>(held & ~(3u << (2 * e.stick)));  // a stick plugged or pulled holds no button
    if (e.kind != ScriptedJoystick::button) continue;
    const uint8_t bit = static_cast<uint8_t>(1u << e.button_index);
    // Refuses an event that would leave the button as it already is.
    if (e.down == ((held & bit) != 0)) {
      char when[32];
      std::snprintf(when, sizeof when, "%g", e.seconds);
      error = std::string("--joystick: button ") + char('1' + e.stick) + (e.button_index % 2 ? 'B' : 'A') +
              (e.down ? " goes down at " : " comes up at ") + when + " s while it is " + (e.down ? "down" : "up");
      return false;
    }
    held = static_cast<uint8_t>(e.down ? held | bit : held & ~bit);
  }
  return true;
}

}  // namespace host
