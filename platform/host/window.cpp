#include "platform/host/window.h"

#include "platform/host/scan_codes.h"

#include <SDL.h>
#include <SDL_syswm.h>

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
    renderer_ = nullptr;
    window_ = nullptr;
    video_started_ = false;
    return;
  }
  surface_.release();
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (video_started_) {
    SDL_Quit();
    video_started_ = false;
  }
}

void Window::present(const sim::Frame& f) {
  if (!window_ || lost() || f.width == 0 || f.height == 0 || f.rgb.size() < static_cast<size_t>(f.width) * f.height)
    return;
  if (!renderer_) {
    surface_.present(window_, f);
    return;
  }
  if (!texture_ || texture_width_ != f.width || texture_height_ != f.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // The frame's 0xFFRRGGBB words as they are; the alpha byte is ignored, so nothing is blended.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 static_cast<int>(f.width), static_cast<int>(f.height));
    if (!texture_) return;
    texture_width_ = f.width;
    texture_height_ = f.height;
  }
  SDL_UpdateTexture(texture_, nullptr, f.rgb.data(), static_cast<int>(f.width * sizeof f.rgb[0]));
  // Whatever the mode's pixel count, the monitor shows a 4:3 picture: the largest one that fits
  // the window, centred, on black.
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
  SDL_Rect picture;
  if (static_cast<int64_t>(ow) * 3 > static_cast<int64_t>(oh) * 4) {
    picture.h = oh;
    picture.w = oh * 4 / 3;
  } else {
    picture.w = ow;
    picture.h = ow * 3 / 4;
  }
  if (picture.w <= 0 || picture.h <= 0) return;
  picture.x = (ow - picture.w) / 2;
  picture.y = (oh - picture.h) / 2;
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
  SDL_RenderPresent(renderer_);
}

void Window::poll(WindowInput& in) {
  if (lost()) {
    in.lost = true;
    return;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      surface_.redraw_all();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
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
