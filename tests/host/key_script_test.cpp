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

}  // namespace
