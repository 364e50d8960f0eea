// Puts the library's global records back to their values at program start, so that every test
// begins as a freshly loaded program would.
#pragma once

#include <cstring>

#include "display/display.h"
#include "game/game.h"
#include "keyboard/key_mode.h"
#include "keyboard/keyboard.h"
#include "keyboard/game_keys.h"
#include "palette/background_fade.h"
#include "mouse/mouse.h"
#include "joystick/joystick.h"
#include "sound/sound.h"
#include "text/text.h"
#include "vsync/clock_hooks.h"
#include "vsync/fine_clock.h"
#include "vsync/vsync.h"

namespace mxtest {

// Only memory is written here: no port is touched and no installed handler is unhooked, so
// SimTest::SetUp pairs this with a reset of the virtual PC. Globals not listed keep their values
// between tests; DemoTest, for one, sets palette_band and cycle_countdown itself.
inline void reset_library_records() {
  std::memset(&display_state, 0, sizeof display_state);
  // The cast to void* marks the byte-wise clearing as intended, where compilers may warn about
  // memset on a class type that is not trivial.
  std::memset(static_cast<void*>(&vsync_requests), 0, sizeof vsync_requests);
  vsync_installed = 0;
  retraces_per_second = 0;
  ticks_per_retrace = 0;
  retrace_count = 0;
  retrace_timeouts = 0;
  timer_count = 0;
  tick_accumulator = 0;
  user_handler = nullptr;
  in_user_handler = 0;
  std::memset(&handler_stack, 0, sizeof handler_stack);
  retraces_since_flip = 0;
  // Starts at 1, unlike the zeroed counters around it.
  retraces_per_flip = 1;
  // The saved handler is forgotten, not put back.
  previous_timer_handler = nullptr;
  std::memset(&font_state, 0, sizeof font_state);  // no font until mx_text_init
  std::memset(static_cast<void*>(&keyboard_state), 0, sizeof keyboard_state);
  previous_keyboard_handler = nullptr;
  std::memset(&frame_state, 0, sizeof frame_state);
  std::memset(static_cast<void*>(&game_keys), 0, sizeof game_keys);
  std::memset(static_cast<void*>(&background_fade), 0, sizeof background_fade);
  vsync_fade_routine = nullptr;
  vsync_sound_routine = nullptr;
  std::memset(static_cast<void*>(&mouse_state), 0, sizeof mouse_state);
  page_flip_hook = nullptr;
  std::memset(static_cast<void*>(&joystick_state), 0, sizeof joystick_state);
  std::memset(static_cast<void*>(&note_player), 0, sizeof note_player);
  key_table_read_hook = nullptr;
  std::memset(static_cast<void*>(&fine_clock), 0, sizeof fine_clock);
  // This hook rests on a function, where the other hooks here rest on null.
  vsync_clock_reload = vsync_plain_reload;
}

}  // namespace mxtest
