#include "platform/host/runner_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whole decimal numbers only: strtoull alone would take "-1", " 7" or "12abc".
bool parse_count(const std::string& s, uint64_t max, uint64_t& out) {
  if (!all_digits(s) || s.size() > 19) return false;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
  if (errno != 0 || v == 0 || v > max) return false;
  out = v;
  return true;
}

// Plain decimals ("5", "2.5", ".5"): no signs, exponents, hex, inf or nan.
bool parse_seconds(const std::string& s, double& out) {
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
  double v = std::strtod(s.c_str(), nullptr);
  if (!(v > 0) || v > kMaxSeconds) return false;
  out = v;
  return true;
}

}  // namespace

ParseResult parse_runner_options(int argc, char** argv, RunnerOptions& o, std::string& error) {
  bool seconds_given = false, frames_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return ParseResult::help;
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      error = "unexpected argument '" + arg + "' (the program takes no arguments; options start with --)";
      return ParseResult::error;
    }
    std::string name = arg, value;
    bool inline_value = false;
    size_t eq = arg.find('=');
    if (eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inline_value = true;
    }
    if (name == "--headless") {
      if (inline_value) {
        error = "--headless takes no value";
        return ParseResult::error;
      }
      o.headless = true;
      continue;
    }
    bool known = name == "--gif" || name == "--png" || name == "--frames-dir" || name == "--seconds" ||
                 name == "--frames" || name == "--scale";
    if (!known) {
      error = "unknown option '" + name + "'";
      return ParseResult::error;
    }
    if (!inline_value) {
      if (i + 1 >= argc) {
        error = name + " needs a value";
        return ParseResult::error;
      }
      value = argv[++i];
    }
    if (name == "--gif" || name == "--png" || name == "--frames-dir") {
      if (value.empty()) {
        error = name + " needs a non-empty path";
        return ParseResult::error;
      }
      (name == "--gif" ? o.gif : name == "--png" ? o.png : o.frames_dir) = value;
    } else if (name == "--seconds") {
      if (!parse_seconds(value, o.seconds)) {
        error = "--seconds needs a number of seconds above 0 and at most 1000000, not '" + value + "'";
        return ParseResult::error;
      }
      seconds_given = true;
    } else if (name == "--frames") {
      if (!parse_count(value, kMaxFrames, o.frames)) {
        error = "--frames needs a whole number from 1 to 100000000, not '" + value + "'";
        return ParseResult::error;
      }
      frames_given = true;
    } else {
      uint64_t k = 0;
      if (!parse_count(value, kMaxScale, k)) {
        error = "--scale needs a whole number from 1 to 16, not '" + value + "'";
        return ParseResult::error;
      }
      o.scale = static_cast<int>(k);
      o.scale_given = true;
    }
  }
  if (seconds_given && frames_given) {
    error = "--seconds and --frames cannot both be given";
    return ParseResult::error;
  }
  return ParseResult::run;
}

std::string runner_usage(const std::string& name) {
  return "usage: " + name + " [--headless] [--gif FILE] [--png FILE] [--frames-dir DIR]\n" +
         std::string(name.size() + 8, ' ') + "[--seconds S | --frames N] [--scale K]\n" +
         "Runs the program on the virtual PC: in a window where there is a display, otherwise headless.\n"
         "  --headless        no window: run as fast as the host allows\n"
         "  --gif FILE        record the displayed frames as an animated GIF\n"
         "  --png FILE        write the last displayed frame as a PNG\n"
         "  --frames-dir DIR  write every displayed frame as DIR/frame_000000.png onwards\n"
         "  --seconds S       press a key for the program after S virtual seconds\n"
         "  --frames N        press a key for the program after N displayed frames\n"
         "  --scale K         window of K x 320 by K x 240 pixels (1 to 16, default 2)\n"
         "  --help            show this text\n"
         "Headless without --seconds or --frames, the run lasts 5 virtual seconds. Without a display\n"
         "and without --gif, --png or --frames-dir, it is recorded to " + name + ".gif and " + name + ".png\n"
         "in the current folder. A key in the window, closing the window, Ctrl-C or SIGTERM press a\n"
         "key for the program, which then shuts down; a second Ctrl-C ends at once.\n";
}

}  // namespace host
