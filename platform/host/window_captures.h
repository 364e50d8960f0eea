// What the window's screenshot and recording keys write: NAME-001.png onwards and NAME-001.gif
// onwards in the current folder, the first number not taken, at the mode's own pixels or, with
// --record-scale K, at the window's 4:3 picture K times. Each file appears under its name only
// when complete; a recording still running when the run ends is completed then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/gif_file.h"
#include "platform/host/scaled_frame.h"
#include "platform/sim/frame.h"

namespace host {

class WindowCaptures {
 public:
  WindowCaptures(const std::string& name, uint32_t record_scale) : name_(name), shots_(record_scale), clips_(record_scale) {}

  // The frame the window shows as a PNG. One line for the user: what was written, or why not.
  std::string screenshot(const sim::Frame& frame);

  bool recording() const { return gif_.is_open(); }
  // Starts a recording from the end of `shown` (the frame the window shows), or stops the one
  // running and completes its file; the line for the user.
  std::string toggle_recording(const sim::Frame& shown);
  // A frame shown while recording.
  void add(const sim::Frame& frame);
  // Completes a recording still running: its line, or "" when none was.
  std::string finish();

 private:
  std::string free_name(const char* extension) const;
  std::string size_text(const sim::Frame& scaled) const;

  std::string name_;
  FrameScaler shots_, clips_;
  GifWriter gif_;
  std::string gif_path_;
  std::string gif_failure_;
};

}  // namespace host
