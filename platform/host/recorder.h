// The recorded outputs of a run: an animated GIF, a PNG of the last frame recorded, and every
// frame as a numbered PNG at the mode's native size. Each is checked before the run starts, and
// each file appears under its own name only when it is complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/gif_file.h"
#include "platform/sim/frame.h"

namespace host {

class Recorder {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() { abandon(); }

  // Checks that every named output can be written (creating the frames folder if it is
  // missing) and opens the GIF. False with a one-line reason; nothing is left behind then.
  // Empty names are outputs not wanted.
  bool prepare(const std::string& gif, const std::string& png, const std::string& frames_dir, std::string& error);
  bool active() const { return active_; }

  // One displayed frame. False after a write failed (the reason is kept for finish()).
  bool add(const sim::Frame& frame);

  // Completes the files. `written` gets one line per output for the user.
  bool finish(std::vector<std::string>& written, std::string& error);
  // Removes what is not complete: the GIF and the PNG under their temporary names.
  void abandon();

  uint64_t frames() const { return frames_; }

 private:
  bool write_numbered(const sim::Frame& frame, std::string& error);

  bool active_ = false;
  std::string gif_path_, png_path_, frames_dir_;
  bool created_dir_ = false;
  GifWriter gif_;
  sim::Frame last_;
  uint64_t frames_ = 0;
  bool failed_ = false;
  std::string failure_;
};

// "frame_000042.png": the name of frame n in a frames folder.
std::string numbered_frame_name(uint64_t n);

}  // namespace host
