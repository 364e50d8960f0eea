// The recorded outputs of a run: an animated GIF, a PNG of the program's last picture, and every
// frame as a numbered PNG at the mode's native size.
//
// The PNG's frame: the last one that shows more than one colour in a graphics mode; failing
// that, the last graphics frame; failing that, the last frame. So the frames a program shows on
// its way out (display memory cleared to one colour, then the text mode it returns to) never
// take the place of its last picture, wherever in its frame the key that ends it came. Each is checked before the run starts; each
// file appears under its own name only when it is complete; and each is written, or fails with
// its own reason, whatever becomes of the others.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/gif_file.h"
#include "platform/host/output_file.h"
#include "platform/host/scaled_frame.h"
#include "platform/host/wav_file.h"
#include "platform/sim/frame.h"

namespace host {

class Recorder {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() { abandon(); }

  // Checks that no two outputs are the same file, that each can be written (creating the
  // frames folder and the folders above it if they are missing), and opens the GIF and the
  // PNG. False with a one-line reason; nothing is left behind then. Empty names are outputs
  // not wanted.
  bool prepare(const std::string& gif, const std::string& png, const std::string& frames_dir, std::string& error);
  // The speaker's sound as a WAV file as well, after prepare (the same checks, against its
  // outputs too). False with a one-line reason; nothing is left behind then.
  bool prepare_wav(const std::string& wav, uint32_t sample_rate, std::string& error);
  bool active() const { return active_; }
  // Frames recorded at the window's 4:3 picture, k times the mode's (0: the mode's own pixels),
  // from the next frame added on.
  void set_scale(uint32_t k) { scaler_ = FrameScaler(k); }
  bool records_pictures() const { return !gif_path_.empty() || !png_path_.empty() || !frames_dir_.empty(); }
  bool records_sound() const { return !wav_path_.empty(); }

  // One displayed frame. An output that fails stops there, and only that one. The frame is not
  // copied: the virtual PC's frame queue holds it until the frame after the next is taken, and
  // every frame taken is added until stop(). The PNG's frame is copied only when a frame that
  // does not replace it follows it.
  void add(const sim::Frame& frame);
  // The speaker's samples from sample number `first` on, in order: the sound up to the frame that
  // is added next, so that the WAV ends with the last frame recorded, as the GIF does.
  void add_sound(uint64_t first, const int16_t* samples, size_t n);
  // No more frames are added: the PNG's frame is kept (once, not at every frame).
  void stop();

  // One line per output for the user: what was written, or why it was not.
  struct Line {
    bool ok;
    std::string text;
  };
  // Completes the files. False when any output failed.
  bool finish(std::vector<Line>& lines);
  // Removes what is not complete.
  void abandon();

  // An output is the file `st` describes (standard output redirected into it, say). The null
  // device is not counted: nothing written to it is lost.
  bool writes_to(const struct stat& st) const;

  uint64_t frames() const { return frames_; }
  // The GIF's bytes so far (0 without one).
  uint64_t gif_bytes() const { return gif_.is_open() ? gif_.bytes() : 0; }
  const std::string& gif_path() const { return gif_path_; }

 private:
  void write_numbered(const sim::Frame& frame);
  bool on_frames_disk(dev_t file_system) const;
  void hold_room_for_png(const sim::Frame& frame);
  void remove_created_folders();

  bool active_ = false;
  std::string gif_path_, png_path_, frames_dir_;
  std::vector<OutputTarget> targets_;
  std::vector<std::string> created_folders_;  // outermost first
  GifWriter gif_;
  OutputFile png_;
  FrameScaler scaler_;
  const sim::Frame* last_ = nullptr;   // the last frame added
  const sim::Frame* shown_ = nullptr;  // the PNG's frame
  int shown_rank_ = -1;                // what it shows: see rank()
  uint64_t shown_number_ = 0;          // its number among the frames recorded
  sim::Frame kept_;                    // a copy of it once the queue lets it go
  uint64_t frames_ = 0;          // recorded
  uint64_t frames_written_ = 0;  // numbered PNGs written
  std::string gif_failure_, frames_failure_;
  std::string wav_path_, wav_failure_;
  WavWriter wav_;
  uint64_t wav_next_ = 0;  // the sample the WAV takes next
  bool png_room_held_ = false;  // the PNG's file holds a frame written early, for its room
};

// "frame_000042.png": the name of frame n in a frames folder.
std::string numbered_frame_name(uint64_t n);

}  // namespace host
