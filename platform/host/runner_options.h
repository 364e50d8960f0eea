// The runner's command line: the virtual PC's options, as an emulator has them, then, after
// `--`, the program's own arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/key_script.h"
#include "platform/host/joystick_script.h"
#include "platform/host/mouse_script.h"

namespace host {

struct RunnerOptions {
  bool headless = false;     // --headless: no window even where there is a display
  std::string gif;           // --gif FILE
  std::string png;           // --png FILE
  std::string frames_dir;    // --frames-dir DIR
  std::string wav;           // --wav FILE: the speaker's sound
  double seconds = 0;        // --seconds S: a key is pressed after S virtual seconds (0: not given)
  uint64_t frames = 0;       // --frames N: a key is pressed after N displayed frames (0: not given)
  int scale = 0;             // --scale K: the window K times the mode's picture (0: the largest that fits the screen)
  bool scale_given = false;
  bool fullscreen = false;   // --fullscreen: the window fullscreen from the start
  int record_scale = 0;      // --record-scale K: outputs at the window's 4:3 picture, K times (0: the mode's pixels)
  std::vector<ScriptedKey> keys;  // --keys SCRIPT: keys going down and up at virtual times
  std::vector<ScriptedMouse> mouse;  // --mouse SCRIPT: the mouse's moves and buttons at virtual times
  std::vector<ScriptedJoystick> joystick;  // --joystick SCRIPT: sticks plugged in, moved, pressed at virtual times
  double timeout = 0;        // --timeout S: the program is ended S virtual seconds after the runner's key (0: never)
  std::string drive_c;       // --drive-c DIR: the program's drive C: (empty: the current folder)
  std::string rom_fonts;     // --rom-fonts FILE: another video BIOS's 8 x 8 and 8 x 14 glyphs
  int files = 0;             // --files N: DOS's FILES= for the program's files open at once (0: DOSBox's)
  std::vector<std::string> program_arguments;  // the words after --: argv[1] onwards of the program

  bool records() const { return !gif.empty() || !png.empty() || !frames_dir.empty() || !wav.empty(); }
  bool limited() const { return seconds > 0 || frames > 0; }
};

enum class ParseResult { run, help, version, error };

constexpr double kMaxSeconds = 1e6;        // about eleven and a half virtual days
constexpr uint64_t kMaxFrames = 100000000; // about 16 virtual days at 70 Hz
constexpr int kMaxScale = 16;
constexpr double kDefaultHeadlessSeconds = 5;  // a headless run given neither --seconds nor --frames
constexpr int kTimeoutStatus = 124;        // the exit status of a program ended by --timeout
constexpr int kInterruptedStatus = 3;      // a run cut short by a signal or the window before its end

// Fills `options` from argv[1..]. On error, `error` holds a one-line message (without the
// program name).
ParseResult parse_runner_options(int argc, char** argv, RunnerOptions& options, std::string& error);

// The usage text, for `name` (the runner's program name), with the keys the program takes:
// `program_keys` (may be null) is lines of "KEYS: what they do", as mx_add_program's KEYS gives
// them.
std::string runner_usage(const std::string& name, const char* program_keys = nullptr);

// The one line a command-line mistake is told in: "NAME: REASON (try NAME --help)".
std::string usage_error_line(const std::string& name, const std::string& reason);

}  // namespace host
