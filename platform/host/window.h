// The emulated monitor in a window (SDL2): every finished frame is shown once, stretched to the
// monitor's 4:3 picture; keys going down and up and the window's close button come back as input.
//
// Frames go straight into the window's surface, stretched here by whole pixels (a column map,
// and rows copied where the stretch repeats them): far cheaper than a general scaler or a
// software OpenGL, so the window costs the host little besides the emulation itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/frame.h"

struct SDL_Window;
struct SDL_Surface;

namespace host {

// An X11 or Wayland session is named in the environment.
bool display_named();

// A key of the PC keyboard going down or up (scan_codes.h); the host's own repeats of a held key
// are not passed on: the virtual keyboard repeats it itself.
struct KeyEvent {
  uint8_t code;   // set 1 make code
  bool extended;  // sent after E0h
  bool down;
};

struct WindowInput {
  std::vector<KeyEvent> keys;
  bool close = false;  // the window's close button, or the session asked the window to go
  bool lost = false;   // the display went away (its server ended): the window is gone
};

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() { close(); }

  // A window of scale x 320 by scale x 240 pixels. False, with SDL's reason, when no X11 or
  // Wayland display can be opened, or when SDL is told to use a video driver that shows nothing
  // (SDL_VIDEODRIVER=dummy or offscreen, as CI machines often set it).
  bool open(const std::string& title, int scale, std::string& error);
  void close();
  bool is_open() const { return window_ != nullptr && !lost(); }
  bool lost() const;

  void present(const sim::Frame& frame);
  void poll(WindowInput& input);

 private:
  SDL_Window* window_ = nullptr;
  SDL_Surface* staging_ = nullptr;  // for window surfaces that are not 32-bit XRGB
  bool video_started_ = false;
  std::vector<uint32_t> column_;    // source column of each destination column
  uint32_t column_source_width_ = 0;
  bool quit_follows_close_ = false;
};

}  // namespace host
