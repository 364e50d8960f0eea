// The runner's command line: what each option sets, and the mistakes it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/runner_options.h"

namespace {

// Hands command lines straight to host::parse_runner_options, with no runner started, and checks
// the result code, the fields set and the wording of errors. Each case goes through parse, which
// puts a program name in front of the words and builds the null-terminated argv a main function
// would get. The pointers in argv lead into the by-value args, which are gone when parse returns,
// so options read afterwards must hold copies of their own. Refusals and the words after -- are
// tables of cases, where a new rule mostly means a new row.
host::ParseResult parse(std::vector<std::string> args, host::RunnerOptions& o, std::string& error) {
  args.insert(args.begin(), "mxdemo");
  std::vector<char*> argv;
  // Pointers are taken only once the program name is in: an insert after this would move the
  // strings and leave argv dangling.
  for (auto& a : args) argv.push_back(a.data());
  // C promises that argv[argc] is null; the count passed on comes from args, so this entry is not
  // in it.
  argv.push_back(nullptr);
  return host::parse_runner_options(static_cast<int>(args.size()), argv.data(), o, error);
}

TEST(RunnerOptions, NoOptionsMeanAWindowThatFitsTheScreenWithoutLimitOrRecording) {
  host::RunnerOptions o;
  std::string error;
  ASSERT_EQ(parse({}, o, error), host::ParseResult::run);
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.records());
  EXPECT_FALSE(o.limited());
  EXPECT_EQ(o.scale, 0) << "the largest that fits the screen";
  EXPECT_FALSE(o.fullscreen);
  EXPECT_EQ(o.record_scale, 0);
}

// Both forms are mixed in one command line, so the parser has to step over two words for "--gif
// a.gif" and one for "--png=b.png" without losing its place.
TEST(RunnerOptions, ValuesFollowTheOptionOrAnEqualsSign) {
  host::RunnerOptions o;
  std::string error;
  ASSERT_EQ(parse({"--headless", "--gif", "a.gif", "--png=b.png", "--frames-dir", "out", "--frames=140", "--scale", "3",
                   "--fullscreen", "--record-scale=2"},
                  o, error),
            host::ParseResult::run)
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.gif, "a.gif");
  EXPECT_EQ(o.png, "b.png");
  EXPECT_EQ(o.frames_dir, "out");
  EXPECT_EQ(o.frames, 140u);
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.record_scale, 2);
  EXPECT_TRUE(o.records());
  EXPECT_TRUE(o.limited());

  // A fresh object, because o already holds a frame count and --seconds together with --frames is
  // a mistake.
  host::RunnerOptions s;
  ASSERT_EQ(parse({"--seconds", "2.5"}, s, error), host::ParseResult::run) << error;
  EXPECT_DOUBLE_EQ(s.seconds, 2.5);
  // The second parse into s must replace the 2.5 from before; the number may also start with its
  // decimal point.
  ASSERT_EQ(parse({"--seconds=.5"}, s, error), host::ParseResult::run) << error;
  EXPECT_DOUBLE_EQ(s.seconds, 0.5);
}

TEST(RunnerOptions, KeysTimeoutAndDriveTakeTheirValues) {
  host::RunnerOptions o;
  std::string error;
  ASSERT_EQ(parse({"--keys", "0.5:Right+,0.9:Right-", "--timeout=2.5", "--drive-c", "games/c", "--files", "20"}, o, error),
            host::ParseResult::run)
      << error;
  EXPECT_EQ(o.files, 20);
  ASSERT_EQ(o.keys.size(), 2u);
  // Right is one of the extended keys, scan code 4Dh after an E0h prefix. Without the flag the
  // same code would be the 6 of the numeric keypad.
  EXPECT_EQ(o.keys[0].code, 0x4D);
  EXPECT_TRUE(o.keys[0].extended);
  // The sign after the key's name picks the event: "0.5:Right+" presses, "0.9:Right-" lets go.
  EXPECT_FALSE(o.keys[1].down);
  EXPECT_DOUBLE_EQ(o.timeout, 2.5);
  EXPECT_EQ(o.drive_c, "games/c");
  EXPECT_FALSE(o.limited()) << "keys and a timeout are no limit of the run";
}

// The unknown word behind --help or --version must not turn the answer into an error, and a valid
// option in front must not hide the request.
TEST(RunnerOptions, HelpAndVersionWinOverWhatFollows) {
  host::RunnerOptions o;
  std::string error;
  EXPECT_EQ(parse({"--help", "--bogus"}, o, error), host::ParseResult::help);
  EXPECT_EQ(parse({"--headless", "-h"}, o, error), host::ParseResult::help);
  EXPECT_EQ(parse({"--version", "--bogus"}, o, error), host::ParseResult::version);
  EXPECT_EQ(parse({"--headless", "--version"}, o, error), host::ParseResult::version);
}

TEST(RunnerOptions, MistakesAreRefusedWithAOneLineReason) {
  struct Case {
    std::vector<std::string> args;
    // A piece of text the error has to contain, mostly the offending word, so that the user sees
    // which one was wrong.
    const char* mentions;
  };
  // Numeric limits are tried one step outside: 100000001 frames, 1000001 seconds, scale 17, and 7
  // and 256 files. The last rows need two options compared with each other, which can only be done
  // once both are known.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"-x"}, "-x"},
      {{"demo.gif"}, "demo.gif"},           // the program's arguments come after --
      {{"--frames", "3", "extra"}, "extra"},
      {{"extra", "--", "more"}, "extra"},
      {{"--head"}, "--head"},               // abbreviations are not options
      {{"--frame", "3"}, "--frame"},
      {{"-hx"}, "-hx"},
      {{"--gif"}, "--gif"},                 // value missing at the end
      {{"--png="}, "--png"},                // empty path
      {{"--headless=yes"}, "--headless"},
      {{"--frames", "0"}, "0"},
      {{"--frames", "-3"}, "-3"},
      {{"--frames", "1.5"}, "1.5"},
      {{"--frames", "12abc"}, "12abc"},
      {{"--frames", "100000001"}, "100000001"},
      {{"--frames", "99999999999999999999999"}, "9999"},
      {{"--seconds", "abc"}, "abc"},
      {{"--seconds", "0"}, "0"},
      {{"--seconds", "-1"}, "-1"},
      {{"--seconds", "inf"}, "inf"},
      {{"--seconds", "nan"}, "nan"},
      {{"--seconds", "1e3"}, "1e3"},
      {{"--seconds", "1.2.3"}, "1.2.3"},
      {{"--seconds", "1000001"}, "1000001"},
      {{"--seconds", "0.0000000000001"}, "0.0000000000001"},  // rounds to no virtual time at all
      {{"--scale", "0"}, "0"},
      {{"--scale", "17"}, "17"},
      {{"--scale", ""}, "--scale"},
      {{"--seconds", "2", "--frames", "10"}, "--frames"},
      {{"--keys", "1:Rihgt"}, "Rihgt"},
      {{"--keys", ""}, "--keys"},
      {{"--keys"}, "--keys"},
      {{"--timeout", "0"}, "0"},
      {{"--timeout", "-5"}, "-5"},
      {{"--timeout", "soon"}, "soon"},
      {{"--drive-c="}, "--drive-c"},
      {{"--files", "7"}, "7"},  // DOS's FILES= takes 8 to 255
      {{"--files", "256"}, "256"},
      {{"--files", "twenty"}, "twenty"},
      {{"--version=1"}, "--version takes no value"},
      {{"--record-scale", "0"}, "0"},
      {{"--record-scale", "17"}, "17"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--vers"}, "--vers"},
      {{"--keys", "1:A-"}, "item 1"},                                // a release before any press
      {{"--seconds", "2", "--keys", "1:Up,2:Escape"}, "at 2 s"},     // pressed as the run ends
      {{"--keys", "3:Escape", "--seconds", "2.5"}, "--seconds 2.5"},  // in either order
  };
  for (const Case& c : cases) {
    // New options for each row, so that a value stored before one row's mistake cannot affect the
    // next.
    host::RunnerOptions o;
    std::string error;
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(parse(c.args, o, error), host::ParseResult::error) << shown;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << shown << "-> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << shown;
  }
}

// Only the first -- separates. In the third row it is dropped, and the four words after it, a
// second -- and an empty one among them, reach the program unchanged.
TEST(RunnerOptions, WordsAfterTheSeparatorAreTheProgramsEvenWhenTheyLookLikeOptions) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> program;
  };
  const Case cases[] = {
      {{"--"}, {}},
      {{"--headless", "--", "one", "two"}, {"one", "two"}},
      {{"--", "--headless", "-h", "--", ""}, {"--headless", "-h", "--", ""}},
      {{"--frames", "3", "--", "--frames"}, {"--frames"}},
  };
  for (const Case& c : cases) {
    host::RunnerOptions o;
    std::string error;
    ASSERT_EQ(parse(c.args, o, error), host::ParseResult::run) << error;
    EXPECT_EQ(o.program_arguments, c.program);
  }
  // The same seen from the runner's side: --headless before the separator counts, --frames after
  // it does not.
  host::RunnerOptions o;
  std::string error;
  ASSERT_EQ(parse({"--headless", "--", "--frames", "x"}, o, error), host::ParseResult::run) << error;
  EXPECT_TRUE(o.headless);
  EXPECT_FALSE(o.limited());  // the program's --frames is not the runner's
}

TEST(RunnerOptions, UsageNamesEveryOption) {
  std::string u = host::runner_usage("mxdemo");
  // The list also holds the window's keys and the -- separator, so a new option or key needs its
  // entry here as well as in the usage text.
  for (const char* opt : {"--headless", "--gif", "--png", "--frames-dir", "--seconds", "--frames", "--scale", "--keys",
                          "--timeout", "--drive-c", "--files", "--rom-fonts", "--fullscreen", "--record-scale", "--help",
                          "--version", "-- ARGUMENT", "Alt+Enter, F11", "Shift+F12", "Pause"})
    EXPECT_NE(u.find(opt), std::string::npos) << opt;
  // rfind with position 0 can only match at the very start, so this asks whether the text begins
  // with the usage line.
  EXPECT_EQ(u.rfind("usage: mxdemo", 0), 0u);
}

// The keys a key script may press while the run lasts: up to the end of --seconds, not at it.
TEST(RunnerOptions, AKeyScriptWithSecondsEndsItsPressesBeforeTheEnd) {
  host::RunnerOptions o;
  std::string error;
  // 1.99 lies before the end at 2, so the press is accepted; at exactly 2 it would be refused, as
  // the table of mistakes has it.
  EXPECT_EQ(parse({"--seconds", "2", "--keys", "1:Up+,1.99:Escape"}, o, error), host::ParseResult::run) << error;
  EXPECT_EQ(parse({"--seconds", "2", "--keys", "1:Up+,2.5:Up-"}, o, error), host::ParseResult::run)
      << "a key let go after the end is no key lost: " << error;
  // The limit is in frames here, and a press at 9 s is not held against it.
  EXPECT_EQ(parse({"--frames", "20", "--keys", "9:Escape"}, o, error), host::ParseResult::run) << error;
}

}  // namespace
