// Times on the runner's command line and in key scripts: plain decimals ("5", "2.5", ".5", "0"),
// no signs, exponents, hex, inf or nan, which strtod alone would take.
#pragma once

#include <cstdlib>
#include <string>

namespace host {

inline bool parse_plain_decimal(const std::string& s, double& out) {
  int digits = 0, points = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  if (digits == 0 || points > 1) return false;
  out = std::strtod(s.c_str(), nullptr);
  return true;
}

}  // namespace host
