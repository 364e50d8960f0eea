// Keys pressed in the window as the BIOS buffers them: scan code high, character low.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/host/window.h"

namespace {

TEST(WindowKeys, KeysBecomeBiosKeyWordsAndModifiersAloneAreNoKeystroke) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    bool shift;
    uint16_t word;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, 0x011B},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, false, 0x3920},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, false, 0x1C0D},
      {SDL_SCANCODE_A, SDLK_a, false, 0x1E61},
      {SDL_SCANCODE_A, SDLK_a, true, 0x1E41},
      {SDL_SCANCODE_Q, SDLK_q, false, 0x1071},
      {SDL_SCANCODE_M, SDLK_m, false, 0x326D},
      {SDL_SCANCODE_1, SDLK_1, false, 0x0231},
      {SDL_SCANCODE_0, SDLK_0, false, 0x0B30},
      {SDL_SCANCODE_F1, SDLK_F1, false, 0x3B00},
      {SDL_SCANCODE_UP, SDLK_UP, false, 0x4800},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true, 0},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, false, 0},
      {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, false, 0},
      {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, false, 0xFF00},  // unknown to the table, still a key
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::bios_key_word(c.scancode, c.keycode, c.shift), c.word) << SDL_GetScancodeName(c.scancode);
}

}  // namespace
