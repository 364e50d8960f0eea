// The runner's own keys in the window: what they do, and the table --help and the README show.
// A key the runner takes never reaches the program (neither its going down nor its coming up);
// every other key does.
#pragma once

#include <optional>
#include <string>

namespace host {

enum class WindowCommand {
  fullscreen,  // Alt+Enter, F11: fullscreen, or back to the window
  screenshot,  // F12: the picture shown now as a PNG
  record,      // Shift+F12: start or stop a GIF of what the window shows
  pause,       // Pause: stop virtual time, or let it run again
  step,        // Shift+Pause: paused, run one frame on
  let_mouse_go,  // Ctrl+F12: the mouse, taken by a click in the picture, is the host's again
};

// The command of a key (SDL's scancode) going down with these modifiers held, if it is one of
// the runner's.
std::optional<WindowCommand> window_command(int sdl_scancode, bool alt, bool shift, bool ctrl = false);

// "  KEYS  what they do" lines, one a key, for --help.
std::string window_keys_help();

}  // namespace host
