// The emulated monitor in a window (SDL2): every finished frame is shown once, stretched to the
// monitor's 4:3 picture; keys going down and up and the window's close button come back as input.
//
// Where SDL's renderer draws on a graphics card, each frame is handed to it as a texture of the
// mode's own size, and the card stretches it. Without one (Xvfb, a remote X server) SDL's
// renderer would stretch every pixel of the window in software at every frame; the frame is
// stretched by hand into the window's surface then, only where it changed (window_surface.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/window_surface.h"
#include "platform/sim/frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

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
  bool open_renderer();

  SDL_Renderer* renderer_ = nullptr;  // where it draws on a graphics card, or is asked for
  SDL_Texture* texture_ = nullptr;    // the size of the latest frame
  SurfacePresenter surface_;          // without a renderer
  uint32_t texture_width_ = 0, texture_height_ = 0;
  bool video_started_ = false;
  bool quit_follows_close_ = false;
};

}  // namespace host
