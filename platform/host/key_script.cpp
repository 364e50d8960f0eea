/*
 * Turns the comma-separated key list into press and release events, appended in list order and not
 * sorted by time. Each item is cut at its first colon and its time and key name are checked. The
 * first bad item ends the parse with a reason, and keys then still holds the events of the items
 * before it.
 */
#include "platform/host/key_script.h"

#include "platform/host/plain_decimal.h"
#include "platform/host/scan_codes.h"

namespace host {

namespace {

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// A time from 0 to max seconds.
bool parse_time(const std::string& s, double max, double& out) {
  double v;
  // On failure out keeps its old value.
  if (!parse_plain_decimal(s, v) || v > max) return false;
  out = v;
  return true;
}

}  // namespace

bool parse_key_script(const std::string& text, double max_seconds, std::vector<ScriptedKey>& keys, std::string& error) {
  keys.clear();
  size_t start = 0;
  int number = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::string item = trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    ++number;
    std::string where = "--keys item " + std::to_string(number) + " '" + item + "'";
    size_t colon = item.find(':');
    // Empty text still yields one empty item, and "1:Escape," a second one, so both are refused
    // here.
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
    // Trimmed again because blanks may precede the sign: "Right +" becomes "Right".
    if (how == '+' || how == '-') name = trimmed(name.substr(0, name.size() - 1));
    const PcKey* key = pc_key_named(name);
    if (!key) {
      error = where + ": no key is named '" + name + "' (the README lists the names)";
      return false;
    }
    // A tap passes this test and the last one: 0.5:Escape goes down at 0.5 and up at 0.6.
    if (how != '-') keys.push_back(ScriptedKey{seconds, key->code, key->extended, true});
    if (how == '-') keys.push_back(ScriptedKey{seconds, key->code, key->extended, false});
    if (how != '+' && how != '-') keys.push_back(ScriptedKey{seconds + kTapSeconds, key->code, key->extended, false});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

}  // namespace host
