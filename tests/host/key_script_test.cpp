// The --keys script: what it schedules, and the mistakes it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/key_script.h"

namespace {

// The script mixes spaces, upper and lower case, an extended key and items without a sign. Each
// item without a sign becomes two events, down and then up kTapSeconds later, so four items give
// six events.
TEST(KeyScript, ItemsGoDownUpOrBothInTheOrderGiven) {
  std::vector<host::ScriptedKey> keys;
  std::string error;
  ASSERT_TRUE(host::parse_key_script("0.5:Right+, 0.9 : right- ,2:Escape,0:a", 1e6, keys, error)) << error;
  struct Want {
    double seconds;
    uint8_t code;
    bool extended, down;
  };
  // The order is the script's and not that of time: the tap at 0 s comes last although it is the
  // earliest.
  const Want want[] = {{0.5, 0x4D, true, true},
                       {0.9, 0x4D, true, false},
                       {2.0, 0x01, false, true},
                       {2.0 + host::kTapSeconds, 0x01, false, false},
                       {0.0, 0x1E, false, true},
                       {host::kTapSeconds, 0x1E, false, false}};
  ASSERT_EQ(keys.size(), sizeof want / sizeof want[0]);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_DOUBLE_EQ(keys[i].seconds, want[i].seconds) << i;
    EXPECT_EQ(keys[i].code, want[i].code) << i;
    EXPECT_EQ(keys[i].extended, want[i].extended) << i;
    EXPECT_EQ(keys[i].down, want[i].down) << i;
  }
}

TEST(KeyScript, MistakesNameTheItemAndWhatIsWrong) {
  struct Case {
    const char* script;
    const char* mentions;
  };
  // An empty item still counts, so a trailing comma is reported as item 2. Only the last sign is
  // taken off a name, which is why 1:A+- complains of 'A+'. The 2000000 lies above the 1e6 passed
  // to the parser.
  const Case cases[] = {
      {"", "item 1"},           {"1:A,", "item 2"},           {",1:A", "item 1"},
      {"1", "TIME:KEY"},        {":A", "time"},               {"x:A", "time"},
      {"-1:A", "time"},         {"1e3:A", "time"},            {"1.2.3:A", "time"},
      {"2000000:A", "time"},    {"1:", "no key is named ''"}, {"1:Rihgt+", "no key is named 'Rihgt'"},
      {"1:A+-", "'A+'"},        {"0.5:Right+,x:A", "item 2 'x:A'"},
  };
  for (const Case& c : cases) {
    std::vector<host::ScriptedKey> keys;
    std::string error;
    EXPECT_FALSE(host::parse_key_script(c.script, 1e6, keys, error)) << c.script;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.script << " -> " << error;
    // The message has to stay on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.script;
  }
}

// Taken in the order of time, a script must be one a hand could type: a key goes down only
// while it is up and comes up only while it is down.
TEST(KeyScript, AScriptThatCannotBeTypedAsWrittenIsRefusedWithTheItemThatCannot) {
  struct Case {
    const char* script;
    const char* mentions;  // null: typable
  };
  const Case cases[] = {
      {"1.0:Right+,0.5:Right-", "item 2 '0.5:Right-': Right comes up at 0.5 s"},  // the release before the press
      {"0.5:Right-", "item 1 '0.5:Right-': Right comes up"},
      {"1:A+,2:A+", "item 2 '2:A+': A goes down at 2 s while it is down (item 1 '1:A+')"},
      {"1:Space,1.05:Space", "item 2 '1.05:Space': Space goes down"},  // within the first tap
      {"1:A,1:A", "item 2 '1:A'"},
      {"1:A+,1:A-,1:A-", "item 3"},
      {"1:A+,1:A-", nullptr},                 // down and up at the same moment, in that order
      {"1:A-,1:A+", "item 1"},                // up and down at the same moment, in that order
      {"1:A,1.1:A", nullptr},                 // the second tap as the first comes up
      {"2:Escape,1:Left+", nullptr},          // items out of order, each typable
      {"1:Left+", nullptr},                   // held to the end
      {"1:Pad8+,1.5:Up+,2:Up-,2:Pad8-", nullptr},  // one code, two keys: the grey Up has E0h
      {"1:Shift+,1:LeftShift+", "item 2"},    // two names, one key
  };
  for (const Case& c : cases) {
    std::vector<host::ScriptedKey> keys;
    std::string error;
    bool ok = host::parse_key_script(c.script, 1e6, keys, error);
    if (!c.mentions) {
      EXPECT_TRUE(ok) << c.script << " -> " << error;
      continue;
    }
    EXPECT_FALSE(ok) << c.script;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.script << " -> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.script;
  }
}

}  // namespace
