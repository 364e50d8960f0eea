/*
 * Picks file names, writes the PNG and GIF files and puts each result into a line for the user. A
 * screenshot is scaled and written within one call. A recording spans several: toggle_recording()
 * opens the GIF writer, add() feeds it frames and finish() completes it. An error met in add()
 * waits in gif_failure_ until finish() reports it or a new recording clears it.
 */
#include "platform/host/window_captures.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/host/png_file.h"

namespace host {

// lstat looks at a link itself, so even a dangling link counts as a taken name. Past 999 the
// number just grows wider, as in NAME-1000.
std::string WindowCaptures::free_name(const char* extension) const {
  struct stat st;
  for (unsigned n = 1;; ++n) {
    char b[16];
    std::snprintf(b, sizeof b, "-%03u.", n);
    std::string path = name_ + b + extension;
    if (lstat(path.c_str(), &st) != 0) return path;
  }
}

std::string WindowCaptures::size_text(const sim::Frame& f) const {
  std::string size = std::to_string(f.width) + " x " + std::to_string(f.height);
  return shots_.scale() == 0 ? size + ", the mode's own pixels"
                             : size + ", the window's 4:3 picture at --record-scale " + std::to_string(shots_.scale());
}

std::string WindowCaptures::screenshot(const sim::Frame& frame) {
  const sim::Frame& f = shots_(frame);
  const std::string path = free_name("png");
  std::string error;
  if (!write_png(path, f, error)) return "screenshot not written: " + error;
  return "screenshot " + path + ": " + size_text(f);
}

std::string WindowCaptures::toggle_recording(const sim::Frame& shown) {
  if (recording()) return finish();
  gif_path_ = free_name("gif");
  gif_failure_.clear();
  std::string error;
  if (!gif_.open(gif_path_, shown.completed_at, error)) return "recording not started: " + error;
  return "recording " + gif_path_ + " (Shift+F12 again stops it)";
}

void WindowCaptures::add(const sim::Frame& frame) {
  if (!recording()) return;
  if (!gif_.add(clips_(frame), frame.completed_at)) {
    gif_failure_ = gif_.failure();
    gif_.abandon();
  }
}

std::string WindowCaptures::finish() {
  // The failure comes first: add() has abandoned that recording, so there is no file to complete.
  if (!gif_failure_.empty()) {
    std::string failure = gif_failure_;
    gif_failure_.clear();
    return "recording stopped: " + failure;
  }
  if (!recording()) return "";
  std::string error;
  if (!gif_.finish(error)) return "recording not written: " + error;
  char b[96];
  // 1205 centiseconds print as 12.05 s: the remainder keeps its leading zero.
  std::snprintf(b, sizeof b, "%llu pictures, %llu.%02llu s", static_cast<unsigned long long>(gif_.images_written()),
                static_cast<unsigned long long>(gif_.centiseconds_written() / 100),
                static_cast<unsigned long long>(gif_.centiseconds_written() % 100));
  return "wrote " + gif_path_ + ": " + b;
}

}  // namespace host
