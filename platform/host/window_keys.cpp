/*
 * Turns a key press with its modifiers into a window command, and lays out the help text for those
 * keys. The two work apart: the switch decides what a key does and kBindings only describes it, so
 * a change to a key has to be made in both.
 */
#include "platform/host/window_keys.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cstring>

namespace host {

namespace {

struct Binding {
  const char* keys;
  const char* what;
};

// In the order of WindowCommand.
const Binding kBindings[] = {
    {"Alt+Enter, F11", "fullscreen, or back to the window"},
    {"F12", "screenshot: NAME-001.png onwards in the current folder (its name is printed)"},
    {"Shift+F12", "start or stop a recording: NAME-001.gif onwards, a red dot in the window meanwhile"},
    {"Pause", "pause, or go on: virtual time stands still, the program sees none pass"},
    {"Shift+Pause", "one frame on, then paused"},
    {"Ctrl+F12", "let the mouse go (a click in the picture gives it to the program)"},
};

}  // namespace

// F11 ignores the modifiers, and on F12 Ctrl wins over Shift. Enter without Alt is no command.
std::optional<WindowCommand> window_command(int scancode, bool alt, bool shift, bool ctrl) {
  switch (scancode) {
    case SDL_SCANCODE_F11: return WindowCommand::fullscreen;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      if (alt) return WindowCommand::fullscreen;
      return std::nullopt;
    case SDL_SCANCODE_F12:
      if (ctrl) return WindowCommand::let_mouse_go;
      return shift ? WindowCommand::record : WindowCommand::screenshot;
    case SDL_SCANCODE_PAUSE: return shift ? WindowCommand::step : WindowCommand::pause;
    default: return std::nullopt;
  }
}

std::string window_keys_help() {
  size_t widest = 0;
  // The longest key text, "Alt+Enter, F11", has 14 characters, so F12 is followed by 13 spaces and
  // the descriptions line up.
  for (const Binding& b : kBindings) widest = std::max(widest, std::strlen(b.keys));
  std::string text;
  for (const Binding& b : kBindings)
    text += "  " + std::string(b.keys) + std::string(widest + 2 - std::strlen(b.keys), ' ') + b.what + "\n";
  return text;
}

}  // namespace host
