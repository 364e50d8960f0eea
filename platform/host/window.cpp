#include "platform/host/window.h"

#include "platform/host/scan_codes.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

bool shows_nothing(const char* driver) {
  return driver && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0);
}

}  // namespace

bool display_named() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool Window::open(const std::string& title, int scale, std::string& error) {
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
  int w = 320 * scale, h = 240 * scale;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                             SDL_WINDOW_RESIZABLE);
  // The window surface without a hidden OpenGL renderer under it: that would cost more CPU
  // than the stretch, wherever OpenGL is itself software.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!surface) {
    error = SDL_GetError();
    close();
    return false;
  }
  watch_for_display_loss(window_);
  SDL_FillRect(surface, nullptr, 0);
  SDL_UpdateWindowSurface(window_);
  return true;
}

bool Window::lost() const { return window_ && g_display_lost; }

void Window::close() {
  if (lost()) {
    // Nothing of SDL's may touch the dead display again; the process ends soon after.
    staging_ = nullptr;
    window_ = nullptr;
    video_started_ = false;
    return;
  }
  if (staging_) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (video_started_) {
    SDL_Quit();
    video_started_ = false;
  }
}

void Window::present(const sim::Frame& f) {
  if (!window_ || lost() || f.width == 0 || f.height == 0 || f.rgb.size() < static_cast<size_t>(f.width) * f.height) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after the window was resized
  if (!surface || surface->w <= 0 || surface->h <= 0) return;
  const SDL_PixelFormat* pf = surface->format;
  bool direct = pf->BytesPerPixel == 4 && pf->Rmask == 0xFF0000 && pf->Gmask == 0xFF00 && pf->Bmask == 0xFF;
  SDL_Surface* target = surface;
  if (!direct) {
    if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_) SDL_FreeSurface(staging_);
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (!staging_) return;
    }
    target = staging_;
  }
  // Whatever the mode's pixel count, the monitor shows a 4:3 picture: the largest one that fits
  // the window, centred, on black.
  int ow = target->w, oh = target->h;
  int dw, dh;
  if (static_cast<int64_t>(ow) * 3 > static_cast<int64_t>(oh) * 4) {
    dh = oh;
    dw = oh * 4 / 3;
  } else {
    dw = ow;
    dh = ow * 3 / 4;
  }
  if (dw <= 0 || dh <= 0) return;
  int dx = (ow - dw) / 2, dy = (oh - dh) / 2;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* base = static_cast<uint8_t*>(target->pixels);
  const int pitch = target->pitch;
  for (int y = 0; y < dy; ++y) std::memset(base + static_cast<size_t>(y) * pitch, 0, static_cast<size_t>(ow) * 4);
  for (int y = dy + dh; y < oh; ++y) std::memset(base + static_cast<size_t>(y) * pitch, 0, static_cast<size_t>(ow) * 4);
  if (column_.size() != static_cast<size_t>(dw) || column_source_width_ != f.width) {
    column_.resize(static_cast<size_t>(dw));
    column_source_width_ = f.width;
    for (int x = 0; x < dw; ++x) column_[x] = static_cast<uint32_t>(static_cast<uint64_t>(x) * f.width / dw);
  }
  int64_t previous_row = -1;
  for (int y = 0; y < dh; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(dy + y) * pitch);
    std::fill(row, row + dx, 0u);
    std::fill(row + dx + dw, row + ow, 0u);
    int64_t sy = static_cast<int64_t>(y) * f.height / dh;
    if (sy == previous_row) {
      std::memcpy(row + dx, reinterpret_cast<uint32_t*>(base + static_cast<size_t>(dy + y - 1) * pitch) + dx,
                  static_cast<size_t>(dw) * 4);
      continue;
    }
    previous_row = sy;
    const uint32_t* src = &f.rgb[static_cast<size_t>(sy) * f.width];
    uint32_t* out = row + dx;
    for (int x = 0; x < dw; ++x) out[x] = src[column_[x]];
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (!direct) SDL_BlitSurface(staging_, nullptr, surface, nullptr);
  SDL_UpdateWindowSurface(window_);
}

void Window::poll(WindowInput& in) {
  if (lost()) {
    in.lost = true;
    return;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
      in.close = true;
      quit_follows_close_ = true;
    } else if (e.type == SDL_QUIT) {
      // SDL adds a quit to the close of its last window: that is the same request, not a
      // second one. A quit of its own (the session ending) is a close.
      if (!quit_follows_close_) in.close = true;
      quit_follows_close_ = false;
    } else if ((e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_KEYUP) {
      // By the key's place, not its letter: the PC's keyboard is the US one, whatever the host's.
      if (const PcKey* k = pc_key_of_sdl(e.key.keysym.scancode))
        in.keys.push_back(KeyEvent{k->code, k->extended, e.type == SDL_KEYDOWN});
    }
  }
  in.lost = lost();
}

}  // namespace host
