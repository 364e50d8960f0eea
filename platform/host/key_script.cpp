/*
 * Parses the --keys option into key events and refuses a script no keyboard could produce.
 * parse_key_script cuts the text at commas, reads the time and key name of each item, and appends
 * its press, its release or both to the caller's list. It also keeps a copy of each event with its
 * item number and text, which check_typable sorts by time and replays. The caller's list stays in
 * the order written, even when the check fails.
 */
#include "platform/host/key_script.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/host/plain_decimal.h"
#include "platform/host/scan_codes.h"

namespace host {

namespace {

// Text of nothing but spaces and tabs becomes empty, which the callers' own checks then deal with.
std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// A time from 0 to max seconds.
bool parse_time(const std::string& s, double max, double& out) {
  double v;
  if (!parse_plain_decimal(s, v) || v > max) return false;
  out = v;
  return true;
}

std::string seconds_text(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%g s", s);
  return b;
}

// One key event with the item it came from, for the check of the whole script.
struct Event {
  ScriptedKey key;
  int item;
  std::string text;
  const char* name;
};

// The events in the order of time, as the keyboard will get them: each key down and up in turn.
bool check_typable(std::vector<Event> events, std::string& error) {
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.key.seconds < b.key.seconds; });
  // Each slot points at the event that pressed the key, or is null while it is up. The pointers
  // stay good because events is not changed after the sort. Code 4Dh uses slot 4Dh, or 14Dh when
  // extended, so the two are separate keys.
  std::vector<const Event*> down(0x200, nullptr);  // by code, E0h keys from 100h on
  for (const Event& e : events) {
    const Event*& held = down[e.key.code | (e.key.extended ? 0x100 : 0)];
    std::string where = "--keys item " + std::to_string(e.item) + " '" + e.text + "': " + e.name;
    if (e.key.down && held) {
      error = where + " goes down at " + seconds_text(e.key.seconds) + " while it is down (item " +
              std::to_string(held->item) + " '" + held->text + "')";
      return false;
    }
    if (!e.key.down && !held) {
      error = where + " comes up at " + seconds_text(e.key.seconds) + " but is not down then (a release before its press?)";
      return false;
    }
    // The event is kept rather than a flag, so that a second press can name the item that made the
    // first.
    held = e.key.down ? &e : nullptr;
  }
  return true;
}

}  // namespace

// Looks at the whole list, since the keys need not be in order of time.
double last_key_seconds(const std::vector<ScriptedKey>& keys) {
  double last = 0;
  for (const ScriptedKey& k : keys) last = std::max(last, k.seconds);
  return last;
}

bool parse_key_script(const std::string& text, double max_seconds, std::vector<ScriptedKey>& keys, std::string& error) {
  keys.clear();
  std::vector<Event> events;
  size_t start = 0;
  int number = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // Without a further comma the item runs to the end of the text. Empty text, or a comma at the
    // end, gives an empty item, which is refused below.
    std::string item = trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    ++number;
    std::string where = "--keys item " + std::to_string(number) + " '" + item + "'";
    size_t colon = item.find(':');
    if (item.empty() || colon == std::string::npos) {
      error = where + ": not TIME:KEY (for example 0.5:Right+)";
      return false;
    }
    double seconds = 0;
    if (!parse_time(trimmed(item.substr(0, colon)), max_seconds, seconds)) {
      error = where + ": the time must be virtual seconds from 0 to " + std::to_string(static_cast<long>(max_seconds));
      return false;
    }
    std::string name = trimmed(item.substr(colon + 1));
    char how = name.empty() ? 0 : name.back();
    // Trimmed again, so "Right +" means the same as "Right+".
    if (how == '+' || how == '-') name = trimmed(name.substr(0, name.size() - 1));
    const PcKey* key = pc_key_named(name);
    if (!key) {
      error = where + ": no key is named '" + name + "' (the README lists the names)";
      return false;
    }
    size_t first = keys.size();
    if (how != '-') keys.push_back(ScriptedKey{seconds, key->code, key->extended, true});
    if (how == '-') keys.push_back(ScriptedKey{seconds, key->code, key->extended, false});
    // Only the written time is held to max_seconds: with a limit of 10, "10:Escape" is accepted
    // and comes up at 10.1.
    if (how != '+' && how != '-') keys.push_back(ScriptedKey{seconds + kTapSeconds, key->code, key->extended, false});
    // Copies what this item added, one key or two, so that errors found later can quote the item.
    for (size_t i = first; i < keys.size(); ++i) events.push_back(Event{keys[i], number, item, key->name});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return check_typable(std::move(events), error);
}

}  // namespace host
