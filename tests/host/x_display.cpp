/*
 * Runs a private Xvfb process and talks to it as an ordinary X client through Xlib. Xvfb::start
 * spawns the server, reads its display number from a pipe and keeps it in display_, the string an
 * XClient is then built from. XClient looks for a window by title, and the id it gives back is
 * what the size, grab and close calls take. Xlib errors are swallowed, so a window that has gone
 * shows itself in a failed return value.
 */
#include "tests/host/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace hosttest {

namespace {
// A missing window or a vanished one is what the tests look for, not an error to die of.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }
}  // namespace

Xvfb::~Xvfb() { stop(); }

void Xvfb::stop() {
  if (pid_ <= 0) return;
  // pid_ is cleared before the signal, so a second stop(), the destructor's included, returns at
  // once and cannot signal a process that has since been given the same number.
  pid_t pid = pid_;
  pid_ = -1;
  kill(pid, SIGTERM);
  // 200 rounds of 10 ms give the server about two seconds to end on SIGTERM. After SIGKILL the
  // wait may block, and it reaps the child so that no zombie stays.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

bool Xvfb::start(std::chrono::milliseconds limit, std::string& error) {
  // -displayfd: the server picks a free display number itself and writes it to the pipe once
  // it is ready for clients.
  int fds[2];
  if (pipe(fds) != 0) {
    error = "pipe failed";
    return false;
  }
  // pipe() sets no close-on-exec flag, so the child inherits the write end under this same number.
  std::string fd_arg = std::to_string(fds[1]);
  std::vector<std::string> argv = {"Xvfb", "-displayfd", fd_arg, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> args;
  // The pointers lead into the strings of argv, which must stay unchanged until the spawn.
  for (auto& s : argv) args.push_back(s.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  pid_t pid;
  int r = posix_spawnp(&pid, "Xvfb", &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // With the parent's copy of the write end closed, a server that dies early gives end of file,
  // and the read loop ends without waiting out the limit.
  close(fds[1]);
  if (r != 0) {
    close(fds[0]);
    error = "cannot start Xvfb (scripts/setup-deps.sh installs it): " + std::string(std::strerror(r));
    return false;
  }
  // Kept before the wait, so that a server that never reports is still ended by stop().
  pid_ = pid;
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    // Worked out anew for each byte, so the limit covers the whole number and not each read.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') {
      close(fds[0]);
      display_ = ":" + number;
      return !number.empty();
    }
    number += c;
  }
  close(fds[0]);
  error = "Xvfb did not report a display within the time limit";
  return false;
}

XClient::XClient(const std::string& display) {
  // The handler holds for the whole process; Xlib's default one would exit on the first error.
  XSetErrorHandler(ignore_x_errors);
  dpy_ = XOpenDisplay(display.c_str());
}

XClient::~XClient() {
  if (dpy_) XCloseDisplay(dpy_);
}

unsigned long XClient::wait_for_window(const std::string& title, std::chrono::milliseconds limit) {
  if (!dpy_) return 0;
  auto deadline = std::chrono::steady_clock::now() + limit;
  do {
    Window root = DefaultRootWindow(dpy_), parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(dpy_, root, &root, &parent, &children, &n)) {
      for (unsigned int i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        if (XFetchName(dpy_, children[i], &name) && name) {
          // A window that has its title but is not mapped yet is passed over and looked at again
          // next round.
          if (title == name && XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
          XFree(name);
        }
      }
      if (children) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return 0;
}

bool XClient::window_exists(unsigned long w) {
  XWindowAttributes a;
  return dpy_ && XGetWindowAttributes(dpy_, w, &a) != 0;
}

bool XClient::window_size(unsigned long w, uint32_t& width, uint32_t& height) {
  XWindowAttributes a;
  if (!dpy_ || !XGetWindowAttributes(dpy_, w, &a)) return false;
  width = static_cast<uint32_t>(a.width);
  height = static_cast<uint32_t>(a.height);
  return true;
}

bool XClient::grab(unsigned long w, Image& image) {
  uint32_t width, height;
  if (!window_size(w, width, height)) return false;
  XImage* xi = XGetImage(dpy_, w, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!xi) return false;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      unsigned long p = XGetPixel(xi, static_cast<int>(x), static_cast<int>(y));
      // Brings a channel of any mask width to 8 bits: for mask F800h the shift is 11 and the
      // maximum 31, so a value of 16 gives 16 * 255 / 31 = 131.
      auto channel = [&](unsigned long mask) {
        if (!mask) return 0u;
        int shift = __builtin_ctzl(mask);
        unsigned long v = (p & mask) >> shift, max = mask >> shift;
        return static_cast<uint32_t>(v * 255 / max);
      };
      image.rgb[static_cast<size_t>(y) * width + x] =
          channel(xi->red_mask) << 16 | channel(xi->green_mask) << 8 | channel(xi->blue_mask);
    }
  XDestroyImage(xi);
  return true;
}

void XClient::request_close(unsigned long w) {
  if (!dpy_) return;
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy_, w, False, NoEventMask, &e);
  // XSendEvent only queues the request and no reply is awaited, so without the flush it could stay
  // in the client's buffer.
  XFlush(dpy_);
}

}  // namespace hosttest
