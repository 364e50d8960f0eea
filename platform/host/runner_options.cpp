/*
 * Turns argv into RunnerOptions and composes the usage text, both from one static table that keeps
 * each option's name, value, help and effect together. The parser builds getopt_long's array from
 * the table, hands each value to its entry's `apply`, gathers the words after "--" and last makes
 * the checks that involve two options. A refusal leaves its message in `error` and ends the parse
 * at once, with the options applied so far still written. getopt keeps its position in globals, so
 * two parses must not run at the same time.
 */
#include "platform/host/runner_options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/host/plain_decimal.h"
#include "platform/host/window_keys.h"
#include "platform/sim/clock.h"
#include "platform/sim/dos_drive.h"

namespace host {

namespace {

// What parsing knows beyond the options themselves.
struct ParseState {
  RunnerOptions& o;
  // Noted while parsing and compared after the loop, as the two options may come in either order.
  bool seconds_given = false;
  bool frames_given = false;
};

// One option: its name without the dashes, the placeholder of its value in the usage (nullptr:
// it takes none), its line of the usage, and what it does with its value. A false return from
// `apply` refuses the command line with the message it left in `error`.
struct Option {
  // getopt_long is handed this pointer, so the text must outlive the parse; the table's string
  // literals do.
  const char* name;
  const char* value;
  std::string help;
  // A plain function pointer: the table's lambdas capture nothing, and reach the options through
  // `s`. An option without a value gets an empty string.
  bool (*apply)(ParseState& s, const std::string& value, std::string& error);
  std::string synopsis = "";  // the usage's first lines; empty: "[--name VALUE]"
  bool in_synopsis = true;    // false: shown by another option's synopsis
};

bool all_digits(const std::string& s) {
  // The loop would find nothing wrong with an empty string, so it is refused here.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whole decimal numbers only: strtoull alone would take "-1", " 7" or "12abc".
bool parse_count(const std::string& s, uint64_t max, uint64_t& out) {
  // 19 digits always fit: 9,999,999,999,999,999,999 is below 2^64. Leading zeros count towards the
  // 19.
  if (!all_digits(s) || s.size() > 19) return false;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
  // Zero is refused for every caller, since a 0 in RunnerOptions means that the option was not
  // given. `out` is written only on success.
  if (errno != 0 || v == 0 || v > max) return false;
  out = v;
  return true;
}

// A time above 0, at most kMaxSeconds.
bool parse_seconds(const std::string& s, double& out) {
  double v;
  // Written as !(v > 0), the test would refuse a NaN too. The limit itself is accepted, and `out`
  // keeps its old value on a refusal.
  if (!parse_plain_decimal(s, v) || !(v > 0) || v > kMaxSeconds) return false;
  out = v;
  return true;
}

// Drops the fraction: 1e6 becomes "1000000", where %g would print "1e+06" and std::to_string of
// the double "1000000.000000". `v` must not be negative, as the cast would then be undefined.
std::string whole(double v) { return std::to_string(static_cast<uint64_t>(v)); }

// For messages only: %g keeps six significant digits and drops trailing zeros, so 2.50 reads
// "2.5".
std::string seconds_of(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Refuses an empty value, as `--gif=` gives, because an empty field is how RunnerOptions says that
// the option was not given. Whether the path exists is not looked at here; a path given twice
// keeps the later one.
bool set_path(std::string& field, const char* option, const std::string& value, std::string& error) {
  if (value.empty()) {
    error = std::string("--") + option + " needs a non-empty path";
    return false;
  }
  field = value;
  return true;
}

// Built on the first call and then shared by the parser, its messages and the usage. An entry's
// position gives both its place in the usage and its getopt value, so entries can be added or
// moved without renumbering.
const std::vector<Option>& option_table() {
  // Entries that take no value return their assignment, which is true and so accepts the option.
  static const std::vector<Option> table = {
      {"headless", nullptr, "no window: run as fast as the host allows",
       [](ParseState& s, const std::string&, std::string&) { return s.o.headless = true; }},
      {"gif", "FILE", "record the displayed frames as an animated GIF",
       [](ParseState& s, const std::string& v, std::string& e) { return set_path(s.o.gif, "gif", v, e); }},
      {"png", "FILE", "write the program's last picture as a PNG (below)",
       [](ParseState& s, const std::string& v, std::string& e) { return set_path(s.o.png, "png", v, e); }},
      {"frames-dir", "DIR", "write every displayed frame as DIR/frame_000000.png onwards",
       [](ParseState& s, const std::string& v, std::string& e) { return set_path(s.o.frames_dir, "frames-dir", v, e); }},
      {"wav", "FILE", "record the speaker's sound as a WAV file (44,100 Hz, 16-bit mono), as long as the GIF",
       [](ParseState& s, const std::string& v, std::string& e) { return set_path(s.o.wav, "wav", v, e); }},
      {"seconds", "S", "press a key for the program after S virtual seconds",
       [](ParseState& s, const std::string& v, std::string& e) {
         if (!parse_seconds(v, s.o.seconds)) {
           e = "--seconds needs a number of seconds above 0 and at most " + whole(kMaxSeconds) + ", not '" + v + "'";
           return false;
         }
         // Virtual time counts whole picoseconds: less than one would be no limit at all.
         if (s.o.seconds * static_cast<double>(sim::kPicosPerSecond) < 1) {
           e = "--seconds " + v + " is less than a picosecond, the virtual PC's smallest step";
           return false;
         }
         // The assignment is also the result: true accepts the option.
         return s.seconds_given = true;
       },
       "[--seconds S | --frames N]"},
      {"frames", "N", "press a key for the program after N displayed frames",
       [](ParseState& s, const std::string& v, std::string& e) {
         if (!parse_count(v, kMaxFrames, s.o.frames)) {
           e = "--frames needs a whole number from 1 to " + std::to_string(kMaxFrames) + ", not '" + v + "'";
           return false;
         }
         return s.frames_given = true;
       },
       "", false},
      {"rom-fonts", "FILE", "draw text with another PC's video BIOS glyphs (as FONTS.COM prints them)",
       [](ParseState& s, const std::string& v, std::string& e) { return set_path(s.o.rom_fonts, "rom-fonts", v, e); }},
      {"scale", "K",
       "the window K times the mode's 4:3 picture, 1 to " + std::to_string(kMaxScale) + " (default: the largest that fits)",
       [](ParseState& s, const std::string& v, std::string& e) {
         // parse_count fills a uint64_t and the field is an int, so the number passes through `k`;
         // the limit of 16 makes the cast lossless.
         uint64_t k = 0;
         if (!parse_count(v, kMaxScale, k)) {
           e = "--scale needs a whole number from 1 to " + std::to_string(kMaxScale) + ", not '" + v + "'";
           return false;
         }
         s.o.scale = static_cast<int>(k);
         return s.o.scale_given = true;
       }},
      {"fullscreen", nullptr, "the window fullscreen from the start (Alt+Enter or F11 go back)",
       [](ParseState& s, const std::string&, std::string&) { return s.o.fullscreen = true; }},
      {"record-scale", "K",
       "outputs at the window's 4:3 picture, K times (1 to " + std::to_string(kMaxScale) + "), not the mode's pixels",
       [](ParseState& s, const std::string& v, std::string& e) {
         uint64_t k = 0;
         if (!parse_count(v, kMaxScale, k)) {
           e = "--record-scale needs a whole number from 1 to " + std::to_string(kMaxScale) + ", not '" + v + "'";
           return false;
         }
         // 0, the mode's own pixels, is the default and cannot be asked for: parse_count refuses
         // it.
         s.o.record_scale = static_cast<int>(k);
         return true;
       }},
      {"keys", "SCRIPT", "keys for the program at virtual times: TIME:KEY+ down, TIME:KEY- up, TIME:KEY both",
       [](ParseState& s, const std::string& v, std::string& e) { return parse_key_script(v, kMaxSeconds, s.o.keys, e); }},
      {"mouse", "SCRIPT", "the mouse at virtual times: TIME:move DX DY, TIME:to X Y, TIME:Left+ (- up, alone both)",
       [](ParseState& s, const std::string& v, std::string& e) { return parse_mouse_script(v, kMaxSeconds, s.o.mouse, e); }},
      {"joystick", "SCRIPT", "joysticks on the game port at virtual times: TIME:plug N, TIME:N X Y, TIME:NA+ (- up, alone both)",
       [](ParseState& s, const std::string& v, std::string& e) { return parse_joystick_script(v, kMaxSeconds, s.o.joystick, e); }},
      {"timeout", "S", "end the program S virtual seconds after the runner's key if it has not ended",
       [](ParseState& s, const std::string& v, std::string& e) {
         // Needs no flag of its own: 0 stands for no timeout, and parse_seconds refuses 0 as a
         // value.
         if (!parse_seconds(v, s.o.timeout)) {
           e = "--timeout needs a number of seconds above 0 and at most " + whole(kMaxSeconds) + ", not '" + v + "'";
           return false;
         }
         return true;
       }},
      {"drive-c", "DIR", "the folder that is the program's drive C: (default: the current folder)",
       [](ParseState& s, const std::string& v, std::string& e) { return set_path(s.o.drive_c, "drive-c", v, e); }},
      {"files", "N",
       "DOS's FILES= (" + std::to_string(sim::DosDrive::kLeastFiles) + " to " + std::to_string(sim::DosDrive::kMostFiles) +
           ", default " + std::to_string(sim::DosDrive::kDosBoxFiles) + " as in DOSBox): files open at once, at most N - 3, 15",
       [](ParseState& s, const std::string& v, std::string& e) {
         uint64_t n = 0;
         // parse_count checks only for zero and the upper limit, so the lower one is tested here,
         // and only once `n` has been filled.
         if (!parse_count(v, sim::DosDrive::kMostFiles, n) || n < static_cast<uint64_t>(sim::DosDrive::kLeastFiles)) {
           e = "--files needs a whole number from " + std::to_string(sim::DosDrive::kLeastFiles) + " to " +
               std::to_string(sim::DosDrive::kMostFiles) + ", as DOS's FILES= takes, not '" + v + "'";
           return false;
         }
         s.o.files = static_cast<int>(n);
         return true;
       }},
  };
  return table;
}

// Also what getopt returns for the short -h, so both spellings take the same path.
constexpr int kHelp = 'h';
constexpr int kVersion = 'V';
// 256 is above every character getopt can return, so no entry collides with 'h', 'V', '?' or ':'.
constexpr int kFirstOption = 256;  // getopt's value for table entry i is kFirstOption + i

// A word on the command line that is not an option, before any --.
std::string stray_argument(const std::string& arg) {
  return "unexpected argument '" + arg + "' (the program's own arguments go after --)";
}

// getopt's own messages are off: it would print them before ours, and take "--head" for
// "--headless". The word it stopped at says what went wrong.
std::string refusal(const std::string& arg, bool missing_value) {
  // A single dash counts as a stray word too: "-x" is reported as an unexpected argument.
  if (arg.compare(0, 2, "--") != 0) return stray_argument(arg);
  // "--gif=a.gif" gives "--gif"; without a '=' find returns npos and the whole word stays.
  std::string name = arg.substr(0, arg.find('='));
  for (const Option& opt : option_table()) {
    if (name != std::string("--") + opt.name) continue;
    if (missing_value) return name + " needs a value";
    // The name is shorter than the word only when a '=' was cut off, as in "--headless=1".
    if (!opt.value && name.size() < arg.size()) return name + " takes no value";
  }
  // These two are not in the table, so the loop above cannot have matched them.
  for (const char* plain : {"--help", "--version"})
    if (name == plain && name.size() < arg.size()) return name + " takes no value";
  // Abbreviations end here as well, because the comparisons above take whole names only.
  return "unknown option '" + name + "'";
}

}  // namespace

// Applies options in command-line order. The first help or version met returns at once, so later
// words and the checks across options are not reached; only ParseResult::run means that everything
// was checked. The program's words are appended, so `o` should come in fresh.
ParseResult parse_runner_options(int argc, char** argv, RunnerOptions& o, std::string& error) {
  const std::vector<Option>& table = option_table();
  // getopt's own struct, not the Option above. The null third field makes getopt_long return the
  // fourth, from which the table index is recovered.
  std::vector<struct option> longs;
  for (size_t i = 0; i < table.size(); ++i)
    longs.push_back({table[i].name, table[i].value ? required_argument : no_argument, nullptr,
                     kFirstOption + static_cast<int>(i)});
  longs.push_back({"help", no_argument, nullptr, kHelp});
  longs.push_back({"version", no_argument, nullptr, kVersion});
  // getopt_long is given no length: this all-zero entry ends the array.
  longs.push_back({nullptr, 0, nullptr, 0});

  ParseState state{o};
  opterr = 0;
  optind = 0;  // starts getopt afresh, also after an earlier parse stopped half-way
  int next = 1;  // the word the next option starts at
  for (;;) {
    // "+": options stop at the first word that is not one, in the order given; ":": a value
    // missing at the end is told apart from an unknown option.
    int c = getopt_long(argc, argv, "+:h", longs.data(), nullptr);
    if (c == -1) break;
    // Read through `next` because getopt has usually moved optind past the word by the time it
    // returns.
    const std::string word = argv[next];
    if (c == '?' || c == ':') {
      // ':' reports a value missing at the end, as in a last word "--gif"; '?' covers the unknown,
      // the ambiguous and a value given where none is taken.
      error = refusal(word, c == ':');
      return ParseResult::error;
    }
    if (c == kHelp || c == kVersion) {
      // getopt would take "--hel" for --help, and "-hx" as -h followed by another letter; only the
      // exact words pass.
      if (word != (c == kHelp ? "--help" : "--version") && !(c == kHelp && word == "-h")) {
        error = refusal(word, false);
        return ParseResult::error;
      }
      return c == kHelp ? ParseResult::help : ParseResult::version;
    }
    // The codes below kFirstOption have all returned by now, so the subtraction gives a valid
    // index.
    const Option& opt = table[static_cast<size_t>(c - kFirstOption)];
    // getopt takes any unambiguous abbreviation; only whole names are options here, so that a
    // new option never changes what an old command line means.
    const std::string full = std::string("--") + opt.name;
    // Compares the part before the first '=', or the whole word without one, so a value may itself
    // contain '='.
    if (word.compare(0, word.find('='), full) != 0) {
      error = refusal(word.substr(0, word.find('=')), false);
      return ParseResult::error;
    }
    // optarg is null for an option without a value, and a std::string cannot be made from null.
    if (!opt.apply(state, optarg ? optarg : "", error)) return ParseResult::error;
    // After `--gif a.gif` at word 1 optind is 3, after `--gif=a.gif` it is 2; either way it is
    // where the next option starts.
    next = optind;
  }
  // "--" ends the options (getopt steps over it): what follows is the program's. The first word
  // that is not an option, with no "--" before it, is a mistake: a misspelt option or a missing
  // "--" would otherwise reach the program unnoticed.
  bool separated = optind > next;
  // With `--headless -- x`, next is 2 and optind 3, so x goes to the program. With `--headless x`
  // both are 2, and x is refused.
  if (!separated && optind < argc) {
    error = stray_argument(argv[optind]);
    return ParseResult::error;
  }
  // Words that look like options are copied as they are, since getopt stopped at "--".
  for (int i = optind; i < argc; ++i) o.program_arguments.push_back(argv[i]);
  if (state.seconds_given && state.frames_given) {
    error = "--seconds and --frames cannot both be given";
    return ParseResult::error;
  }
  // A key pressed when the run has ended would never be typed.
  for (const ScriptedKey& k : o.keys) {
    // Only a press counts, and one at the very end is too late: with --seconds 2, a press at 2 is
    // refused, while a key pressed at 1.9 may go up at 2.5. --frames gives no time to compare
    // with.
    if (!state.seconds_given || !k.down || k.seconds < o.seconds) continue;
    error = "--keys presses a key at " + seconds_of(k.seconds) + " s, when --seconds " + seconds_of(o.seconds) +
            " has ended the run";
    return ParseResult::error;
  }
  for (const ScriptedJoystick& e : o.joystick) {
    // Everything but a button going up must come before the end, so moving a stick too late is
    // refused just as a press is.
    if (!state.seconds_given || (e.kind == ScriptedJoystick::button && !e.down) || e.seconds < o.seconds) continue;
    error = "--joystick has a joystick at " + seconds_of(e.seconds) + " s, when --seconds " + seconds_of(o.seconds) +
            " has ended the run";
    return ParseResult::error;
  }
  for (const ScriptedMouse& e : o.mouse) {
    // The same rule: a late move or press is refused, a late release passes.
    if (!state.seconds_given || (e.kind == ScriptedMouse::button && !e.down) || e.seconds < o.seconds) continue;
    error = "--mouse has the mouse at " + seconds_of(e.seconds) + " s, when --seconds " + seconds_of(o.seconds) +
            " has ended the run";
    return ParseResult::error;
  }
  return ParseResult::run;
}

// Adds the newline that the messages in `error` do not carry.
std::string usage_error_line(const std::string& name, const std::string& reason) {
  return name + ": " + reason + " (try " + name + " --help)\n";
}

// Composes one string: the wrapped synopsis, a line for each option, the program's keys, the
// window's keys and closing prose. Options come from the table, but the prose is written by hand
// and has to be kept in step with what the runner does.
std::string runner_usage(const std::string& name, const char* program_keys) {
  std::vector<std::string> items;
  for (const Option& opt : option_table()) {
    // --frames is skipped here, as the entry of --seconds shows the two as alternatives; it still
    // gets its own line below.
    if (!opt.in_synopsis) continue;
    items.push_back(!opt.synopsis.empty() ? opt.synopsis
                                          : std::string("[--") + opt.name + (opt.value ? std::string(" ") + opt.value : "") + "]");
  }
  items.push_back("[-- ARGUMENT...]");
  const std::string lead = "usage: " + name;
  // `text` gathers the whole output, `line` only the current line, to measure its width.
  std::string text = lead, line = lead;
  for (const std::string& item : items) {
    // The 1 is the blank before the item: at 70 columns, "[--gif FILE]" would reach 83 and goes to
    // a new line. The first test keeps an item too wide for any line from leaving an empty one
    // before it.
    if (line.size() > lead.size() && line.size() + 1 + item.size() > 80) {
      text += "\n" + std::string(lead.size(), ' ');
      line = std::string(lead.size(), ' ');
    }
    text += " " + item;
    line += " " + item;
  }
  text += "\nRuns the program on the virtual PC: in a window where there is a display, otherwise headless.\n";
  auto describe = [&text](const std::string& left, const std::string& help) {
    std::string l = "  " + left;
    // Lines up the help texts at column 20; a longer left part pushes its own help along, two
    // blanks after it.
    if (l.size() < 20) l.resize(20, ' ');
    else l += "  ";
    text += l + help + "\n";
  };
  for (const Option& opt : option_table())
    describe(std::string("--") + opt.name + (opt.value ? std::string(" ") + opt.value : ""), opt.help);
  describe("--help", "show this text");
  describe("--version", "show the version of mx the runner is");
  describe("-- ARGUMENT...", "the program's own arguments (its argv[1] onwards)");
  // Null and empty both leave the heading out.
  if (program_keys && *program_keys) {
    // Each line "KEYS: what they do", the keys in a column of their own.
    std::vector<std::pair<std::string, std::string>> keys;
    size_t widest = 0;
    for (const char* p = program_keys; *p;) {
      const char* eol = std::strchr(p, '\n');
      // The last line may lack its newline and then runs to the end of the string.
      std::string line(p, eol ? static_cast<size_t>(eol - p) : std::strlen(p));
      size_t colon = line.find(": ");
      // A line without ": " becomes a key with no description.
      keys.emplace_back(line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 2));
      widest = std::max(widest, keys.back().first.size());
      if (!eol) break;
      p = eol + 1;
    }
    text += "Keys of " + name + ":\n";
    // `widest` is the longest key, so the padding is at least two blanks and the unsigned
    // subtraction cannot wrap: beside "Arrows", "Esc" gets five.
    for (const auto& [key, what] : keys) text += "  " + key + std::string(widest + 2 - key.size(), ' ') + what + "\n";
  }
  text += "Window keys (the runner's own: they never reach the program):\n" + window_keys_help();
  // whole() would drop a fraction, so the default has to stay a whole number for this text to be
  // true.
  const std::string seconds = whole(kDefaultHeadlessSeconds);
  return text + "Headless without --seconds or --frames, the run lasts " + seconds +
         " virtual seconds; with --keys, until the\n"
         "last scripted key and then as long as the program takes to end (" + seconds +
         " virtual seconds more at\n"
         "most, or --timeout S, before the runner presses Escape). Without a display and without --gif,\n"
         "--png, --frames-dir or --wav, it is recorded to " +
         name + ".gif and " + name +
         ".png in the current folder.\n"
         "--png writes the program's last picture: the last frame of more than one colour in a graphics\n"
         "mode (the screen cleared on the way out, and the text mode after it, are passed over).\n"
         "The end of --seconds or --frames, closing the window, Ctrl-C, SIGTERM or SIGHUP press Escape\n"
         "for the program, which then shuts down; a second signal (half a second or more after the\n"
         "first) ends at once, and --timeout ends a program that has not ended S virtual seconds later\n"
         "(exit status " +
         std::to_string(kTimeoutStatus) +
         "). A run with an end of its own cut short so exits " + std::to_string(kInterruptedStatus) +
         ", its outputs whole.\n"
         "Headless on a terminal, a progress line on standard error shows how far the run is.\n"
         "Keys typed in the window reach the program as on a PC keyboard; the first one (Shift, Ctrl or\n"
         "Alt alone aside) ends the recording. --keys names the keys as the README lists them, for example\n"
         "--keys \"0.5:Right+,0.9:Right-,2:Escape\" (a key named alone goes up again 0.1 s later).\n"
         "In the window the host's first two game controllers are the game port's two joysticks (plugged\n"
         "in while there): the left stick is the joystick's axes, A and B its buttons; headless, --joystick.\n";
}

}  // namespace host
