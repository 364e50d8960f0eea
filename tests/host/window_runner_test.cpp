// The runner with a window, on an X server of the test's own (Xvfb): the window opens at the
// monitor's 4:3 size, shows the picture, ends the program through its shutdown on a key, the
// close button or SIGTERM, and keeps to the emulated refresh rate.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/host/child_process.h"
#include "tests/host/image_files.h"
#include "tests/host/runner_checks.h"
#include "tests/host/x_display.h"

namespace {

using namespace std::chrono_literals;
using hosttest::Image;

const std::string kRunner = SQUARE_RUNNER;
const std::string kDemo = MXDEMO;
const std::string kIgnoresKeys = IGNORES_KEYS_RUNNER;

// The square of 24 x 24 pixels of a 320 x 200 mode on a 640 x 480 picture: 48 columns of whole
// pixels, and 57.6 rows: the rows wholly in the square its colour, the `edge` rows above and
// below it a mix of its red and the black around it (area averaging), nothing else anywhere.
void expect_square(const Image& shot, uint32_t red, uint32_t edge) {
  hosttest::Box box;
  ASSERT_TRUE(hosttest::find_colour(shot, red, box));
  EXPECT_EQ(box.x1 - box.x0, 48u);
  EXPECT_GE(box.y1 - box.y0, 56u);
  EXPECT_LE(box.y1 - box.y0, 58u);
  EXPECT_EQ(box.count, (box.x1 - box.x0) * (box.y1 - box.y0)) << "the square is not solid";
  uint32_t others = 0;
  for (uint32_t y = 0; y < shot.height; ++y)
    for (uint32_t x = 0; x < shot.width; ++x) {
      uint32_t c = shot.at(x, y);
      if (c == 0 || c == red) continue;
      ++others;
      bool beside = x >= box.x0 && x < box.x1 && ((y < box.y0 && y + edge >= box.y0) || (y >= box.y1 && y < box.y1 + edge));
      EXPECT_TRUE(beside && (c & 0x00FFFF) == 0) << "colour " << std::hex << c << std::dec << " at " << x << ", " << y;
      if (others > 10) return;
    }
}

class WindowRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(xvfb.start(15s, error)) << error;
    client = std::make_unique<hosttest::XClient>(xvfb.display());
    ASSERT_TRUE(client->connected()) << "cannot connect to Xvfb on " << xvfb.display();
  }
  hosttest::ChildOptions env() const {
    hosttest::ChildOptions o;
    o.cwd = work.path();
    o.env["DISPLAY"] = xvfb.display();
    o.env["WAYLAND_DISPLAY"] = std::nullopt;
    o.env["SDL_VIDEODRIVER"] = std::nullopt;
    return o;
  }
  // Grabs the window until the square shows in it, for up to `limit`.
  bool wait_for_square(unsigned long window, Image& shot, hosttest::Box& box, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    do {
      if (client->grab(window, shot) && hosttest::find_colour(shot, red, box)) return true;
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  // The window of a runner just started, once the square shows in it; 0, with the reason
  // recorded as a failure, when it does not.
  unsigned long showing_window(hosttest::Child& c, const std::string& title) {
    if (!c.started()) {
      ADD_FAILURE() << "cannot start " << title;
      return 0;
    }
    unsigned long window = client->wait_for_window(title, 15s);
    Image shot;
    hosttest::Box box;
    if (window == 0) {
      ADD_FAILURE() << "no window: " << c.err();
    } else if (!wait_for_square(window, shot, box, 10s)) {
      ADD_FAILURE() << "the square never showed";
      window = 0;
    }
    return window;
  }

  hosttest::Xvfb xvfb;
  std::unique_ptr<hosttest::XClient> client;
  hosttest::TempDir work, io;
  const uint32_t red = hosttest::square_rgb();
};

TEST_F(WindowRunner, TheWindowShowsTheMonitorAndAKeyEndsTheProgramWithItsReport) {
  ASSERT_FALSE(hosttest::find_on_path("xdotool").empty()) << "xdotool is missing (scripts/setup-deps.sh installs it)";
  hosttest::Child c({kRunner, "--scale", "2", "--png", "shown.png"}, io.path(), env());
  ASSERT_TRUE(c.started());
  unsigned long window = client->wait_for_window("square-runner", 15s);
  ASSERT_NE(window, 0u) << c.err();

  uint32_t w = 0, h = 0;
  ASSERT_TRUE(client->window_size(window, w, h));
  EXPECT_EQ(w, 640u);  // 2 x 320 by 2 x 240: the 4:3 monitor
  EXPECT_EQ(h, 480u);

  Image shot;
  hosttest::Box box;
  ASSERT_TRUE(wait_for_square(window, shot, box, 10s)) << "the square never showed";
  expect_square(shot, red, 1);

  // It moves: the window shows new frames.
  Image later;
  hosttest::Box moved;
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(wait_for_square(window, later, moved, 5s));
  EXPECT_TRUE(moved.x0 != box.x0 || moved.y0 != box.y0);

  auto key = hosttest::run({"xdotool", "windowfocus", "--sync", std::to_string(window), "key", "space"}, io.path(), 15s,
                           env());
  ASSERT_EQ(key.status, 0) << key.err;
  ASSERT_TRUE(c.wait(15s)) << "still running after the key";
  EXPECT_EQ(c.status(), 0) << c.err();
  hosttest::expect_report(c.out());
  EXPECT_FALSE(client->window_exists(window));

  // The PNG of the last frame shown before the key, at the mode's own size.
  Image png;
  std::string error;
  ASSERT_TRUE(hosttest::read_png(work / "shown.png", png, error)) << error;
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  hosttest::Box square;
  ASSERT_TRUE(hosttest::find_colour(png, red, square));
  EXPECT_EQ(square.count, static_cast<uint32_t>(kSquareSize * kSquareSize));
}

// The ball's pixels: red only (the band's shades), below the two caption rows of the 320 x 200
// picture (scaled by `sx`, `sy`). Its box is the ball's 32 columns, and at least the 13 of its 32
// rows that a ball drawn as high as y = -2 keeps below the captions.
struct BallCounts {
  uint32_t x0, y0, x1, y1, others, captions;
};
BallCounts count_ball(const Image& image, double sy) {
  uint32_t x0 = image.width, y0 = image.height, x1 = 0, y1 = 0, others = 0, captions = 0;
  uint32_t top = static_cast<uint32_t>(17 * sy + 0.5);
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      uint32_t c = image.at(x, y);
      bool red = c != 0 && (c & 0x00FFFF) == 0;
      if (c != 0 && !red) ++others;
      if (!red) continue;
      if (y < top) {
        ++captions;
        continue;
      }
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x + 1);
      y1 = std::max(y1, y + 1);
    }
  return {x0, y0, x1, y1, others, captions};
}
// The demo has drawn its captions and its ball: what a picture of it is judged on.
bool shows_ball(const Image& image, double sx, double sy) {
  BallCounts b = count_ball(image, sy);
  return b.captions > 500u * sx * sy && b.x0 < b.x1;
}
void expect_ball(const Image& image, double sx, double sy) {
  auto [x0, y0, x1, y1, others, captions] = count_ball(image, sy);
  EXPECT_EQ(others, 0u) << "colours other than black and the red band";
  EXPECT_GT(captions, 500u * sx * sy) << "no captions";
  ASSERT_LT(x0, x1) << "no ball";
  EXPECT_NEAR(x1 - x0, 32 * sx, 2 * sx);
  EXPECT_GE(y1 - y0, 13 * sy - 1);
  EXPECT_LE(y1 - y0, 32 * sy + 2);  // and a row of the mix at either edge where the stretch averages
}

TEST_F(WindowRunner, SdlsRendererShowsTheSamePictureWhenItIsAskedFor) {
  // Without a graphics card the runner stretches frames itself; SDL_RENDER_DRIVER hands the
  // stretch to SDL's renderer, which must show the same monitor.
  hosttest::ChildOptions o = env();
  o.env["SDL_RENDER_DRIVER"] = "software";
  hosttest::Child c({kRunner, "--scale", "2"}, io.path(), o);
  unsigned long window = showing_window(c, "square-runner");
  ASSERT_NE(window, 0u);
  Image shot;
  hosttest::Box box;
  ASSERT_TRUE(wait_for_square(window, shot, box, 10s));
  EXPECT_EQ(shot.width, 640u);
  EXPECT_EQ(shot.height, 480u);
  // The card's stretch: blocks of whole pixels, then smoothly down to the picture; its mix may
  // reach a row further.
  expect_square(shot, red, 2);
  c.signal(SIGTERM);
  ASSERT_TRUE(c.wait(15s));
  EXPECT_EQ(c.status(), 0) << c.err();
  hosttest::expect_report(c.out());
}

TEST_F(WindowRunner, TheDemoShowsItsBallInTheWindowAndEndsWithItsReportOnAKey) {
  ASSERT_FALSE(hosttest::find_on_path("xdotool").empty()) << "xdotool is missing (scripts/setup-deps.sh installs it)";
  hosttest::Child c({kDemo, "--scale", "2", "--png", "shown.png"}, io.path(), env());
  ASSERT_TRUE(c.started());
  unsigned long window = client->wait_for_window("mxdemo", 15s);
  ASSERT_NE(window, 0u) << c.err();
  // Grabbed until the demo has drawn (a loaded host, a sanitizer build, take a while to get there).
  Image shot;
  auto deadline = std::chrono::steady_clock::now() + 10s;
  do {
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(client->grab(window, shot));
    ASSERT_EQ(shot.width, 640u);
    ASSERT_EQ(shot.height, 480u);
  } while (!shows_ball(shot, 2.0, 2.4) && std::chrono::steady_clock::now() < deadline);
  expect_ball(shot, 2.0, 2.4);
  auto key = hosttest::run({"xdotool", "windowfocus", "--sync", std::to_string(window), "key", "space"}, io.path(), 15s,
                           env());
  ASSERT_EQ(key.status, 0) << key.err;
  ASSERT_TRUE(c.wait(15s)) << "still running after the key";
  EXPECT_EQ(c.status(), 0) << c.err();
  hosttest::expect_report(c.out());
  Image png;
  std::string error;
  ASSERT_TRUE(hosttest::read_png(work / "shown.png", png, error)) << error;
  ASSERT_EQ(png.width, 320u);
  ASSERT_EQ(png.height, 200u);
  expect_ball(png, 1.0, 1.0);
}

TEST_F(WindowRunner, TheCloseButtonAndSignalsEndTheProgramThroughItsShutdown) {
  struct Case {
    const char* how;
    int signal;          // 0: the close button
    const char* again;   // what the runner says a second request does
  };
  const Case cases[] = {
      {"close", 0, "(closing it again ends at once)"},
      {"SIGTERM", SIGTERM, "(a second signal ends at once)"},
      {"SIGHUP", SIGHUP, "(a second signal ends at once)"},   // the terminal it was started from closed
      {"SIGQUIT", SIGQUIT, "(a second signal ends at once)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    hosttest::Child c({kRunner, "--scale", "1"}, io.path(), env());
    unsigned long window = showing_window(c, "square-runner");
    ASSERT_NE(window, 0u);
    if (k.signal == 0) {
      client->request_close(window);
    } else {
      c.signal(k.signal);
    }
    ASSERT_TRUE(c.wait(15s)) << "still running";
    EXPECT_EQ(c.status(), 0) << c.err();
    hosttest::expect_report(c.out());
    EXPECT_NE(c.err().find(k.again), std::string::npos) << c.err();
    EXPECT_TRUE(hosttest::list_dir(work.path()).empty()) << "a window run records only what it is asked to";
  }
}

TEST_F(WindowRunner, LosingTheDisplayEndsTheProgramThroughItsShutdownWithTheOutputsComplete) {
  hosttest::Child c({kRunner, "--scale", "1", "--gif", "shown.gif", "--png", "shown.png"}, io.path(), env());
  ASSERT_NE(showing_window(c, "square-runner"), 0u);
  client.reset();  // the test's own connection would end the test with the server
  xvfb.stop();
  ASSERT_TRUE(c.wait(15s)) << "still running after the display went";
  EXPECT_EQ(c.status(), 0) << c.err();
  hosttest::expect_report(c.out());
  EXPECT_NE(c.err().find("display lost"), std::string::npos) << c.err();
  hosttest::GifAnimation gif;
  std::string error;
  EXPECT_TRUE(hosttest::read_gif(work / "shown.gif", gif, error)) << error;
  EXPECT_GT(gif.pictures.size(), 1u);
  Image png;
  EXPECT_TRUE(hosttest::read_png(work / "shown.png", png, error)) << error;
  std::vector<std::string> outputs = {"shown.gif", "shown.png"};
  EXPECT_EQ(hosttest::list_dir(work.path()), outputs);
}

TEST_F(WindowRunner, ClosingTheWindowTwiceEndsAProgramThatIgnoresKeys) {
  hosttest::Child c({kIgnoresKeys, "--scale", "1"}, io.path(), env());
  unsigned long window = showing_window(c, "ignores-keys-runner");
  ASSERT_NE(window, 0u);
  client->request_close(window);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(c.running());
  client->request_close(window);
  ASSERT_TRUE(c.wait(15s)) << "still running after the second close";
  EXPECT_EQ(c.status(), 130);
  EXPECT_NE(c.err().find("ending at once"), std::string::npos) << c.err();
}

TEST_F(WindowRunner, TheWindowKeepsToTheEmulatedRefreshRate) {
  // Headless, the same run takes a fraction of this; in the window a virtual second lasts a
  // second of the wall clock.
  auto start = std::chrono::steady_clock::now();
  auto r = hosttest::run({kRunner, "--scale", "1", "--seconds", "1", "--gif", "paced.gif"}, io.path(), 30s, env());
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(r.status, 0) << r.err;
  hosttest::expect_report(r.out);
  EXPECT_GE(took, 950ms);
  hosttest::GifAnimation gif;
  std::string error;
  ASSERT_TRUE(hosttest::read_gif(work / "paced.gif", gif, error)) << error;
  EXPECT_GE(gif.total_delay(), 100);
  EXPECT_LE(gif.total_delay(), 102);
}

}  // namespace
