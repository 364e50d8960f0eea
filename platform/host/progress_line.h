// A headless run's progress on a terminal: one line on standard error, written over a few times a
// second and cleared at the end ("mxdemo: 12.5 of 600 virtual s, 875 frames, 41x real time,
// run.gif 2.3 MB"). Nothing at all when standard error is not a terminal.
#pragma once

#include <time.h>

#include <cstdint>
#include <string>

namespace host {

class ProgressLine {
 public:
  // `on`: wanted (a headless run); it shows only when standard error is a terminal too.
  ProgressLine(const std::string& name, bool on);
  ~ProgressLine() { clear(); }
  bool shown() const { return on_; }

  // What the run is to last: virtual seconds, or frames (0: neither is known).
  void set_total(double seconds, uint64_t frames) {
    total_seconds_ = seconds;
    total_frames_ = frames;
  }
  // After each frame: `seconds` of virtual time done, `frames` frames, the recording's file and
  // its size. Writes the line when a quarter of a second of wall time has gone by.
  void update(double seconds, uint64_t frames, const std::string& file, uint64_t bytes);
  // Takes the line away, so that what follows starts on a clean line (the next update writes
  // it again).
  void clear();

  // The line's text (for the tests of its wording).
  std::string text(double seconds, uint64_t frames, double wall_seconds, const std::string& file, uint64_t bytes) const;

 private:
  std::string name_;
  bool on_ = false;
  bool visible_ = false;
  double total_seconds_ = 0;
  uint64_t total_frames_ = 0;
  timespec start_{}, last_{};
  bool started_ = false;
};

}  // namespace host
