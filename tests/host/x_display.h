// A virtual X display for the window tests: an Xvfb server of the test's own on a free display
// number, and a client that finds a window by its title, takes its picture and asks it to close.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "tests/host/image_files.h"

typedef struct _XDisplay Display;

namespace hosttest {

class Xvfb {
 public:
  Xvfb() = default;
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // Starts the server and waits (up to `limit`) until it accepts clients.
  bool start(std::chrono::milliseconds limit, std::string& error);
  const std::string& display() const { return display_; }  // ":N"
  // Ends the server, as a session that closes ends it under its clients.
  void stop();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  bool connected() const { return dpy_ != nullptr; }

  // A mapped top-level window with this exact title, waited for up to `limit`; 0 if none.
  unsigned long wait_for_window(const std::string& title, std::chrono::milliseconds limit);
  bool window_exists(unsigned long window);
  bool window_size(unsigned long window, uint32_t& width, uint32_t& height);
  // What the window shows now, as the server holds it.
  bool grab(unsigned long window, Image& image);
  // What the window manager sends when the user clicks the close button.
  void request_close(unsigned long window);

 private:
  Display* dpy_ = nullptr;
};

}  // namespace hosttest
