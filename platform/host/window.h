// The emulated monitor in a window (SDL2): every finished frame is shown once, stretched to the
// monitor's 4:3 picture (picture_scale.h); keys going down and up, the runner's own keys
// (window_keys.h) and the window's close button come back as input.
//
// Size: the window opens at a whole multiple of the mode's picture, the largest that fits the
// screen (or the one --scale asks for), and follows the mode: a frame of another graphics mode
// gives it that mode's picture at the same multiple, every line of the mode shown, until the
// user resizes the window or makes it fullscreen. Text-mode frames leave its size alone.
//
// Where SDL's renderer draws on a graphics card, each frame is handed to it as a texture of the
// mode's own size, and the card stretches it (where the factors are not whole numbers, through
// a texture of a whole multiple first, then smoothly: area averaging as the card does it). Without
// one (Xvfb, a remote X server) SDL's renderer would stretch every pixel of the window in software
// at every frame; the frame is stretched by hand into the window's surface then, only where it
// changed (window_surface.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/window_keys.h"
#include "platform/host/window_pads.h"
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

// The mouse while the window has it: a motion, in the mode's pixels as the picture shows them, or
// a button (1 left, 2 right, 4 middle) going down or up.
struct MouseInput {
  double dx = 0, dy = 0;
  uint8_t button = 0;
  bool down = false;
};

struct WindowInput {
  std::vector<KeyEvent> keys;
  std::vector<MouseInput> mouse;  // in the order it came
  std::vector<PadInput> pads;     // the host's game controllers, in the order they came
  std::vector<WindowCommand> commands;  // the runner's keys, in the order typed
  bool close = false;  // the window's close button, or the session asked the window to go
  bool lost = false;   // the display went away (its server ended): the window is gone
};

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() { close(); }

  // A window of `scale` times the picture of a 320 x 200 mode (320 x 240), or with `scale` 0 the
  // largest multiple that fits the screen; fullscreen from the start if asked. False, with SDL's
  // reason, when no X11 or Wayland display can be opened, or when SDL is told to use a video
  // driver that shows nothing (SDL_VIDEODRIVER=dummy or offscreen, as CI machines often set it).
  bool open(const std::string& title, int scale, bool fullscreen, std::string& error);
  void close();
  bool is_open() const { return window_ != nullptr && !lost(); }
  bool lost() const;

  // Shows the frame with the runner's marks over it (window_marks.h).
  void present(const sim::Frame& frame, unsigned marks = 0);
  void poll(WindowInput& input);
  void toggle_fullscreen();
  bool fullscreen() const { return fullscreen_; }
  // The window's own size now (its surface or renderer output), 0 x 0 when there is none.
  void size(uint32_t& width, uint32_t& height) const;
  // The mouse: a click in the picture takes it for the program (the host's pointer hidden and held
  // in the window, its motion relative), Ctrl+F12 or the window losing the focus lets it go.
  bool has_mouse() const { return mouse_taken_; }
  void let_mouse_go();
  // Why the host's game controllers are not the game port's sticks, empty when they are.
  const std::string& pads_error() const { return pads_error_; }
  // Whether the last present() needs doing again (the window was exposed or resized).
  bool needs_redraw() const { return needs_redraw_; }

 private:
  SDL_Window* window_ = nullptr;
  bool open_renderer();
  void follow_mode(const sim::Frame& frame);
  bool in_picture(int x, int y) const;
  void mouse_scale(double& sx, double& sy) const;
  int fitting_scale(uint32_t width, uint32_t height) const;
  void present_rendered(const sim::Frame& frame, unsigned marks);

  SDL_Renderer* renderer_ = nullptr;  // where it draws on a graphics card, or is asked for
  SDL_Texture* texture_ = nullptr;    // the size of the latest frame
  SDL_Texture* multiple_ = nullptr;   // a whole multiple of it, for a stretch of other factors
  SurfacePresenter surface_;          // without a renderer
  Pads pads_;                         // the host's game controllers as the game port's sticks
  std::string pads_error_;
  uint32_t texture_width_ = 0, texture_height_ = 0;
  int multiple_width_ = 0, multiple_height_ = 0;
  bool video_started_ = false;
  bool quit_follows_close_ = false;

  int scale_ = 0;                   // --scale, 0: the largest that fits the screen
  bool fullscreen_ = false;
  bool follows_mode_ = true;        // until the user resizes the window
  uint32_t mode_width_ = 0, mode_height_ = 0;  // the graphics mode the window's size is for
  int asked_width_ = 0, asked_height_ = 0;     // the size the runner last gave it
  bool needs_redraw_ = false;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;                      // where the window was before it covered the screen by hand
  bool taken_[512] = {};            // SDL scancodes whose going down the runner took
  bool mouse_taken_ = false;        // the program has the mouse
  uint32_t frame_width_ = 0, frame_height_ = 0;  // the last frame shown, for the mouse's scale
};

}  // namespace host
