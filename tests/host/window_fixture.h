// The runner with a window on an X server of the test's own (Xvfb, a 1024 x 768 screen, no
// window manager), typed into with xdotool as a user types: what the window tests share.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/child_process.h"
#include "tests/host/image_files.h"
#include "tests/host/x_display.h"

namespace hosttest {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(find_on_path("xdotool").empty()) << "xdotool is missing (scripts/setup-deps.sh installs it)";
    std::string error;
    ASSERT_TRUE(xvfb.start(std::chrono::seconds(15), error)) << error;
    client = std::make_unique<XClient>(xvfb.display());
    ASSERT_TRUE(client->connected()) << "cannot connect to Xvfb on " << xvfb.display();
  }
  ChildOptions env() const {
    ChildOptions o;
    o.cwd = work.path();
    o.env["DISPLAY"] = xvfb.display();
    o.env["WAYLAND_DISPLAY"] = std::nullopt;
    o.env["SDL_VIDEODRIVER"] = std::nullopt;
    o.env["SDL_RENDER_DRIVER"] = std::nullopt;
    return o;
  }
  // Keys typed into the window (xdotool's names: "F12", "shift+F12", "alt+Return", "space").
  void type(unsigned long window, const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"xdotool", "windowfocus", "--sync", std::to_string(window), "key", "--delay", "60"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    auto r = run(argv, io.path(), std::chrono::seconds(15), env());
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Grabs the window until `seen` holds for its picture, for up to `limit`; the last grab in `shot`.
  bool grab_until(unsigned long window, Image& shot, const std::function<bool(const Image&)>& seen,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    do {
      if (client->grab(window, shot) && seen(shot)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  // The window's size once it is `width` x `height`, for up to `limit`.
  bool size_becomes(unsigned long window, uint32_t width, uint32_t height,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    do {
      uint32_t w = 0, h = 0;
      if (client->window_size(window, w, h) && w == width && h == height) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  Xvfb xvfb;
  std::unique_ptr<XClient> client;
  TempDir work, io;
};

}  // namespace hosttest
