// The PC keyboard's keys as the host's keys and the --keys names give them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/host/scan_codes.h"

namespace {

TEST(PcKeys, HostKeysByTheirPlaceBecomeSetOneCodes) {
  struct Case {
    SDL_Scancode scancode;
    uint8_t code;
    bool extended;
  };
  // Several pairs share a code and differ only in the extended flag: 0x48 is 8 on the keypad or
  // the Up arrow, 0x53 the keypad's period or Delete, 0x1C Enter or the keypad's Enter. A table
  // that dropped the flag would mix them up.
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01, false}, {SDL_SCANCODE_1, 0x02, false},      {SDL_SCANCODE_0, 0x0B, false},
      {SDL_SCANCODE_Q, 0x10, false},      {SDL_SCANCODE_A, 0x1E, false},      {SDL_SCANCODE_M, 0x32, false},
      {SDL_SCANCODE_RETURN, 0x1C, false}, {SDL_SCANCODE_KP_ENTER, 0x1C, true}, {SDL_SCANCODE_LCTRL, 0x1D, false},
      {SDL_SCANCODE_RCTRL, 0x1D, true},   {SDL_SCANCODE_LSHIFT, 0x2A, false}, {SDL_SCANCODE_F1, 0x3B, false},
      {SDL_SCANCODE_F10, 0x44, false},    {SDL_SCANCODE_F11, 0x57, false},    {SDL_SCANCODE_F12, 0x58, false},
      {SDL_SCANCODE_KP_8, 0x48, false},   {SDL_SCANCODE_UP, 0x48, true},      {SDL_SCANCODE_KP_PERIOD, 0x53, false},
      {SDL_SCANCODE_DELETE, 0x53, true},  {SDL_SCANCODE_KP_DIVIDE, 0x35, true}, {SDL_SCANCODE_SLASH, 0x35, false},
  };
  for (const Case& c : cases) {
    const host::PcKey* k = host::pc_key_of_sdl(c.scancode);
    ASSERT_NE(k, nullptr) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(k->code, c.code) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(k->extended, c.extended) << SDL_GetScancodeName(c.scancode);
  }
  // Keys without an entry must give null, not some default key, so callers have to check before
  // they use the result.
  for (SDL_Scancode none : {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_LGUI, SDL_SCANCODE_AUDIOPLAY, SDL_SCANCODE_UNKNOWN})
    EXPECT_EQ(host::pc_key_of_sdl(none), nullptr) << SDL_GetScancodeName(none);
}

TEST(PcKeys, EveryNameAndEveryCodeBelongsToOneKey) {
  // The list of names is the source of the keys checked here: each name is looked up, and its
  // entry is then found again from the host's side.
  std::istringstream names(host::pc_key_names());
  std::set<int> codes, scancodes;
  std::string name;
  int n = 0;
  while (std::getline(names, name, ',')) {
    // Names may be set apart by a comma and a space; the split at the comma leaves the space in
    // front.
    if (name[0] == ' ') name.erase(0, 1);
    const host::PcKey* k = host::pc_key_named(name);
    ASSERT_NE(k, nullptr) << name;
    EXPECT_EQ(std::string(k->name), name);
    // The flag goes in as bit 8, above the one-byte code, so Up (0x148) and the keypad's 8 (0x48)
    // count as two. insert() reports false for a value already there, which is how a duplicate
    // shows.
    EXPECT_TRUE(codes.insert(k->code | (k->extended ? 0x100 : 0)).second) << name << " has another key's code";
    EXPECT_TRUE(scancodes.insert(k->sdl_scancode).second) << name << " has another key's host key";
    // Pointers are compared, not contents: both lookups have to lead to the same entry.
    EXPECT_EQ(host::pc_key_of_sdl(k->sdl_scancode), k) << name;
    ++n;
  }
  EXPECT_EQ(n, 99) << "the keys of the 101-key keyboard but Print Screen and Pause";
}

TEST(PcKeys, NamesIgnoreCaseAndSeparatorsAndHaveAFewShortForms) {
  struct Case {
    const char* name;
    const char* key;  // null: no key
  };
  // A name made of separators alone, like "-", is as good as empty once they are ignored and must
  // match nothing. Short forms without a side mean the left key.
  const Case cases[] = {{"Right", "Right"}, {"RIGHT", "Right"},       {"page_up", "PageUp"}, {"Page-Up", "PageUp"},
                        {"esc", "Escape"},  {"Return", "Enter"},      {"shift", "LeftShift"}, {"Ctrl", "LeftCtrl"},
                        {"ALT", "LeftAlt"}, {"pad8", "Pad8"},         {"f12", "F12"},         {"Rihgt", nullptr},
                        {"", nullptr},      {"-", nullptr},           {"F13", nullptr}};
  for (const Case& c : cases) {
    const host::PcKey* k = host::pc_key_named(c.name);
    if (!c.key) {
      EXPECT_EQ(k, nullptr) << c.name;
      // There is no entry to read a name from here, so the checks below are skipped.
      continue;
    }
    ASSERT_NE(k, nullptr) << c.name;
    EXPECT_STREQ(k->name, c.key);
  }
}

}  // namespace
