#include "platform/host/window.h"

#include "platform/host/picture_scale.h"
#include "platform/host/scan_codes.h"
#include "platform/host/window_marks.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <algorithm>
#include <cstdlib>

// SDL opens libdbus for the screen saver and input methods and, in the SDL of Debian 12, never
// shuts it down: the library's own buffers are still held at exit. Not ours to free, so the
// leak checker of the sanitizer build is told about that library, and only that one.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace host {

namespace {

// Xlib ends the process when the connection to the X server breaks, before anything else can
// run. Told to return instead, it makes every later call on that display do nothing, and the
// run goes on headless to the program's own shutdown.
volatile bool g_display_lost = false;

#if defined(SDL_VIDEO_DRIVER_X11)
int on_x_connection_broken(Display*) { return 0; }
void on_x_connection_lost(Display*, void*) { g_display_lost = true; }
#endif

void watch_for_display_loss(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XSetIOErrorHandler(on_x_connection_broken);
    XSetIOErrorExitHandler(info.info.x11.display, on_x_connection_lost, nullptr);
  }
#else
  (void)window;
#endif
}

// An X server that offers no direct rendering (no DRI3 nor DRI2 extension, as Xvfb) has no
// graphics card for a client's OpenGL: asking is not worth loading a software rasteriser.
bool x_server_without_graphics_card(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  int opcode, event, error;
  return !XQueryExtension(info.info.x11.display, "DRI3", &opcode, &event, &error) &&
         !XQueryExtension(info.info.x11.display, "DRI2", &opcode, &event, &error);
#else
  (void)window;
  return false;
#endif
}

// A renderer that draws with the CPU: SDL's own, or OpenGL on Mesa's software rasterisers (what
// an X server without a graphics card, such as Xvfb, offers).
bool rasterises_in_software(const SDL_RendererInfo& info) {
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* renderer = get_string ? get_string(0x1F01) : nullptr;  // GL_RENDERER
  if (!renderer) return true;  // cannot tell: the cheaper way is sure
  const char* name = reinterpret_cast<const char*>(renderer);
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (SDL_strstr(name, software)) return true;
  return false;
}

// An X server with no window manager, or one that does not make windows fullscreen
// (_NET_WM_STATE_FULLSCREEN, which SDL asks it for): the window is then made to cover the
// screen by hand.
bool x_window_manager_does_fullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* d = info.info.x11.display;
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True), type;
  if (check == None) return false;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                                  &data) == Success &&
               items == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

bool shows_nothing(const char* driver) {
  return driver && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0);
}

}  // namespace

bool display_named() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Room the screen keeps for the window's title bar and the desktop's panels beyond its usable
// area: a window that fits is this much shorter than the area.
constexpr int kTitleRoom = 40;

int Window::fitting_scale(uint32_t width, uint32_t height) const {
  SDL_Rect usable;
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || width == 0 || height == 0) return 2;
  int k = std::min(usable.w / static_cast<int>(width), (usable.h - kTitleRoom) / static_cast<int>(height));
  return std::max(k, 1);
}

bool Window::open(const std::string& title, int scale, bool fullscreen, std::string& error) {
  close();
  // The runner handles Ctrl-C itself: the program must see it as a key, not lose its window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only desktop sessions: without one, SDL could take over a console's display and keyboard.
  // SDL_VIDEODRIVER in the environment still takes precedence over these hints.
  const char* drivers[] = {"x11", "wayland"};
  std::string reasons;
  for (const char* d : drivers) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, d);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      video_started_ = true;
      break;
    }
    reasons += std::string(reasons.empty() ? "" : "; ") + d + ": " + SDL_GetError();
  }
  if (!video_started_) {
    error = reasons;
    SDL_Quit();
    return false;
  }
  if (shows_nothing(SDL_GetCurrentVideoDriver())) {
    error = std::string("SDL's video driver '") + SDL_GetCurrentVideoDriver() + "' shows no window";
    close();
    return false;
  }
  g_display_lost = false;
  // Without the game controllers the window still works: the game port has no stick then.
  pads_error_.clear();
  pads_.open(pads_error_);
  scale_ = scale;
  follows_mode_ = true;
  fullscreen_ = false;
  mode_width_ = mode_height_ = 0;
  for (bool& t : taken_) t = false;
  // The picture of a 320 x 200 mode, which most programs set, until a frame says otherwise.
  const PictureSize first = base_picture(320, 200);
  const int k = scale > 0 ? scale : fitting_scale(first.width, first.height);
  int w = static_cast<int>(first.width) * k, h = static_cast<int>(first.height) * k;
  asked_width_ = w;
  asked_height_ = h;
  // Hidden until the way of drawing is chosen: making a renderer may replace the window, and
  // what watches for it must find the one that stays.
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error = SDL_GetError();
    close();
    return false;
  }
  // Stretched by whole source pixels, as the emulated monitor's pixels are blocks, not blurs.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A window surface (for SDL's software renderer too) without a hidden OpenGL renderer under
  // it, which would be software itself where SDL's renderer is.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!open_renderer()) {
    if (!SDL_GetWindowSurface(window_)) {
      error = SDL_GetError();
      close();
      return false;
    }
  }
  watch_for_display_loss(window_);
  SDL_ShowWindow(window_);
  if (fullscreen) toggle_fullscreen();
  if (renderer_) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  } else {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface) SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window_);
  }
  return true;
}

bool Window::open_renderer() {
  // A renderer named in SDL_RENDER_DRIVER is used whatever it is; otherwise only one that
  // draws on a graphics card.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  bool chosen = asked && *asked;
  if (!chosen && x_server_without_graphics_card(window_)) return false;
  renderer_ = SDL_CreateRenderer(window_, -1, chosen ? 0 : SDL_RENDERER_ACCELERATED);
  if (!renderer_) return false;
  SDL_RendererInfo info;
  if (!chosen && (SDL_GetRendererInfo(renderer_, &info) != 0 || rasterises_in_software(info))) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  return true;
}

bool Window::lost() const { return window_ && g_display_lost; }

void Window::close() {
  if (lost()) {
    // Nothing of SDL's may touch the dead display again; the process ends soon after.
    texture_ = nullptr;
    multiple_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    video_started_ = false;
    return;
  }
  surface_.release();
  pads_.close();
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (multiple_) SDL_DestroyTexture(multiple_);
  multiple_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (video_started_) {
    SDL_Quit();
    video_started_ = false;
  }
}

void Window::toggle_fullscreen() {
  if (!window_ || lost()) return;
  if (x_window_manager_does_fullscreen(window_)) {
    // The desktop's own mode, not one of the display's: no mode change on the screen, the
    // picture placed in it as in any window.
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  } else if (!fullscreen_) {
    // No window manager to ask: a window without a border over the whole screen.
    SDL_Rect screen;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    asked_width_ = windowed_.w;
    asked_height_ = windowed_.h;
  }
  fullscreen_ = !fullscreen_;
  needs_redraw_ = true;
  surface_.redraw_all();
}

void Window::size(uint32_t& width, uint32_t& height) const {
  int w = 0, h = 0;
  if (window_ && !lost()) {
    if (renderer_) {
      SDL_GetRendererOutputSize(renderer_, &w, &h);
    } else {
      SDL_GetWindowSize(window_, &w, &h);
    }
  }
  width = static_cast<uint32_t>(std::max(w, 0));
  height = static_cast<uint32_t>(std::max(h, 0));
}

// A frame of another graphics mode: the window takes that mode's picture at its multiple.
void Window::follow_mode(const sim::Frame& f) {
  if (f.text || (f.width == mode_width_ && f.height == mode_height_)) return;
  mode_width_ = f.width;
  mode_height_ = f.height;
  if (!follows_mode_ || fullscreen_) return;
  const PictureSize base = base_picture(f.width, f.height);
  const int k = scale_ > 0 ? scale_ : fitting_scale(base.width, base.height);
  const int w = static_cast<int>(base.width) * k, h = static_cast<int>(base.height) * k;
  int now_w = 0, now_h = 0;
  SDL_GetWindowSize(window_, &now_w, &now_h);
  asked_width_ = w;
  asked_height_ = h;
  if (now_w != w || now_h != h) SDL_SetWindowSize(window_, w, h);
}

void Window::present(const sim::Frame& f, unsigned marks) {
  if (!window_ || lost() || f.width == 0 || f.height == 0 || f.rgb.size() < static_cast<size_t>(f.width) * f.height)
    return;
  needs_redraw_ = false;
  frame_width_ = f.width;
  frame_height_ = f.height;
  follow_mode(f);
  if (!renderer_) {
    surface_.present(window_, f, marks);
    return;
  }
  present_rendered(f, marks);
}

void Window::present_rendered(const sim::Frame& f, unsigned marks) {
  if (!texture_ || texture_width_ != f.width || texture_height_ != f.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // The frame's 0xFFRRGGBB words as they are; the alpha byte is ignored, so nothing is blended.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 static_cast<int>(f.width), static_cast<int>(f.height));
    if (!texture_) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    texture_width_ = f.width;
    texture_height_ = f.height;
  }
  SDL_UpdateTexture(texture_, nullptr, f.rgb.data(), static_cast<int>(f.width * sizeof f.rgb[0]));
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
  const PicturePlace place = place_picture(f.width, f.height, static_cast<uint32_t>(ow), static_cast<uint32_t>(oh));
  if (place.width == 0 || place.height == 0) return;
  const SDL_Rect picture{place.x, place.y, static_cast<int>(place.width), static_cast<int>(place.height)};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Texture* source = texture_;
  if (!place.whole && SDL_RenderTargetSupported(renderer_)) {
    // Blocks of whole pixels at least as large as the picture's, then smoothly down to it: each
    // mode pixel stays a block, only its edges mix.
    const int mw = static_cast<int>(f.width) * static_cast<int>((place.width + f.width - 1) / f.width);
    const int mh = static_cast<int>(f.height) * static_cast<int>((place.height + f.height - 1) / f.height);
    if (!multiple_ || multiple_width_ != mw || multiple_height_ != mh) {
      if (multiple_) SDL_DestroyTexture(multiple_);
      multiple_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, mw, mh);
      if (multiple_) SDL_SetTextureScaleMode(multiple_, SDL_ScaleModeLinear);
      multiple_width_ = mw;
      multiple_height_ = mh;
    }
    if (multiple_ && SDL_SetRenderTarget(renderer_, multiple_) == 0) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      source = multiple_;
    }
  }
  SDL_RenderCopy(renderer_, source, nullptr, &picture);
  if (marks) {
    // The same marks as in a window's surface, from a small picture of their own.
    const MarkArea a = mark_area(place.width, place.height);
    if (SDL_Surface* piece = SDL_CreateRGBSurfaceWithFormat(0, a.w, a.h, 32, SDL_PIXELFORMAT_ARGB8888)) {
      SDL_FillRect(piece, nullptr, 0);  // transparent between the marks
      draw_marks_piece(static_cast<uint32_t*>(piece->pixels), static_cast<uint32_t>(piece->pitch / 4), a, marks);
      if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, piece)) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        const SDL_Rect at{place.x + a.x, place.y + a.y, a.w, a.h};
        SDL_RenderCopy(renderer_, t, nullptr, &at);
        SDL_DestroyTexture(t);
      }
      SDL_FreeSurface(piece);
    }
  }
  SDL_RenderPresent(renderer_);
}

// The picture's place in the window now, as present() puts it.
static PicturePlace picture_in(SDL_Window* window, uint32_t fw, uint32_t fh) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (fw == 0 || fh == 0 || w <= 0 || h <= 0) return PicturePlace{};
  return place_picture(fw, fh, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
}

bool Window::in_picture(int x, int y) const {
  const PicturePlace p = picture_in(window_, frame_width_, frame_height_);
  return p.width > 0 && x >= p.x && y >= p.y && x < p.x + static_cast<int>(p.width) && y < p.y + static_cast<int>(p.height);
}

// The mode's pixels to a window pixel of the pointer's motion, across and down.
void Window::mouse_scale(double& sx, double& sy) const {
  const PicturePlace p = picture_in(window_, frame_width_, frame_height_);
  if (p.width == 0 || p.height == 0) return;
  sx = static_cast<double>(frame_width_) / p.width;
  sy = static_cast<double>(frame_height_) / p.height;
}

void Window::let_mouse_go() {
  if (!mouse_taken_) return;
  SDL_SetRelativeMouseMode(SDL_FALSE);
  mouse_taken_ = false;
}

void Window::poll(WindowInput& in) {
  if (lost()) {
    in.lost = true;
    return;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (pads_.take(e, in.pads)) continue;
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      surface_.redraw_all();
      needs_redraw_ = true;
      // A size the runner did not give it: the user's, which the window keeps from now on.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullscreen_ &&
          (e.window.data1 != asked_width_ || e.window.data2 != asked_height_) &&
          !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN))
        follows_mode_ = false;
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      let_mouse_go();
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
      const uint8_t button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2
                             : e.button.button == SDL_BUTTON_MIDDLE ? 4 : 0;
      if (mouse_taken_) {
        if (button) in.mouse.push_back(MouseInput{0, 0, button, e.type == SDL_MOUSEBUTTONDOWN});
      } else if (e.type == SDL_MOUSEBUTTONDOWN && in_picture(e.button.x, e.button.y)) {
        // The click that takes the mouse is the host's, not the program's.
        mouse_taken_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
      }
    } else if (e.type == SDL_MOUSEMOTION && mouse_taken_) {
      double sx = 1, sy = 1;
      mouse_scale(sx, sy);
      if (!in.mouse.empty() && in.mouse.back().button == 0) {
        in.mouse.back().dx += e.motion.xrel * sx;
        in.mouse.back().dy += e.motion.yrel * sy;
      } else {
        in.mouse.push_back(MouseInput{e.motion.xrel * sx, e.motion.yrel * sy, 0, false});
      }
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
      in.close = true;
      quit_follows_close_ = true;
    } else if (e.type == SDL_QUIT) {
      // SDL adds a quit to the close of its last window: that is the same request, not a
      // second one. A quit of its own (the session ending) is a close.
      if (!quit_follows_close_) in.close = true;
      quit_follows_close_ = false;
    } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
      const int code = e.key.keysym.scancode;
      const bool in_table = code >= 0 && code < static_cast<int>(sizeof taken_ / sizeof taken_[0]);
      // The runner's keys, down and up, are the runner's alone.
      if (e.type == SDL_KEYDOWN) {
        const uint16_t mod = e.key.keysym.mod;
        if (auto command = window_command(code, (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0)) {
          if (in_table) taken_[code] = true;
          if (!e.key.repeat) in.commands.push_back(*command);
          continue;
        }
      } else if (in_table && taken_[code]) {
        taken_[code] = false;
        continue;
      }
      if (e.type == SDL_KEYDOWN && e.key.repeat) continue;
      // By the key's place, not its letter: the PC's keyboard is the US one, whatever the host's.
      if (const PcKey* k = pc_key_of_sdl(code)) in.keys.push_back(KeyEvent{k->code, k->extended, e.type == SDL_KEYDOWN});
    }
  }
  in.lost = lost();
}

}  // namespace host
