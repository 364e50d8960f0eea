// The item grammar the headless scripts of the mouse and the game port share: items apart by
// commas, each TIME:ACTION with TIME in virtual seconds and ACTION words apart by blanks.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/host/plain_decimal.h"

namespace host {

inline std::string trimmed_item(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Calls take(where, seconds, words) for each item in order, where is "OPTION item N 'ITEM'" for
// its messages; stops at the first item that take refuses or that is no TIME:ACTION (error then
// says why, with EXAMPLE as the form to follow) and gives false.
template <typename Take>
bool for_each_script_item(const std::string& text, const char* option, const char* example, double max_seconds,
                          std::string& error, Take take) {
  size_t start = 0;
  int number = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::string item = trimmed_item(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    ++number;
    const std::string where = std::string(option) + " item " + std::to_string(number) + " '" + item + "'";
    size_t colon = item.find(':');
    if (item.empty() || colon == std::string::npos) {
      error = where + ": not TIME:ACTION (for example " + example + ")";
      return false;
    }
    double seconds = 0;
    if (!parse_plain_decimal(trimmed_item(item.substr(0, colon)), seconds) || seconds > max_seconds) {
      error = where + ": the time must be virtual seconds from 0 to " + std::to_string(static_cast<long>(max_seconds));
      return false;
    }
    std::istringstream words(item.substr(colon + 1));
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (!take(where, seconds, w)) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace host
