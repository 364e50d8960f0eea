// Animated GIF of the displayed frames, written as the run goes and renamed into place only
// when complete.
//
// Timing: each frame is shown from the end of the frame before it (the start of the recording
// for the first) to its own end, so the delays add up to the recorded virtual time, rounded to
// the GIF's centiseconds. Browsers stretch delays below 2/100 s, so frames that would be shown
// for less are merged: the later picture takes the earlier one's time. The last frame recorded
// is always the last picture of the file.
//
// Colours: a 256-colour frame's DAC indices become the GIF's pixel values and its colours the
// colour table, so every pixel keeps exactly the colour it was displayed in. Only the
// rectangle that changed since the previous picture is stored.
//
// Size: the canvas is the size of the first graphics frame; text-mode frames before it (the
// screen DOS hands over) are folded into it, and frames of another size later on are scaled to
// the canvas, as a monitor shows every mode on the same glass.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/output_file.h"
#include "platform/sim/clock.h"
#include "platform/sim/frame.h"

struct GifFileType;

namespace host {

class GifWriter {
 public:
  GifWriter() = default;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter() { abandon(); }

  // Opens the output (see OutputFile); false with the reason if it cannot be written. `start`
  // is the virtual time the recording begins at.
  bool open(const std::string& path, sim::Time start, std::string& error);
  // One displayed frame, finished at `end` (virtual time, not before the previous end). False
  // once writing has failed; failure() says why.
  bool add(const sim::Frame& frame, sim::Time end);
  // Writes what is held back, closes the file and gives it its name.
  bool finish(std::string& error);
  // Closes and removes the temporary file, if one is open.
  void abandon();

  // "PATH: reason" of a failed add().
  std::string failure() const;
  bool is_open() const { return gif_ != nullptr; }
  // Where the file takes room (OutputFile::file_system), and the errno of a write that failed.
  dev_t file_system() const { return file_.file_system(); }
  int error_number() const { return file_.error_number(); }
  uint64_t images_written() const { return images_; }
  uint64_t centiseconds_written() const { return written_cs_; }
  uint64_t bytes() const { return file_.bytes(); }  // written so far

 private:
  struct Picture {
    std::vector<uint8_t> index;           // canvas-sized
    std::vector<uint32_t> rgb;            // the colour each pixel shows, 0x00RRGGBB
    std::array<uint32_t, 256> palette{};  // 0x00RRGGBB per index
    std::array<uint32_t, 256> count{};    // pixels of each index
    bool from_frame = false;              // index and rgb are the frame's own, row for row
    bool valid = false;
  };
  void make_picture(const sim::Frame& frame, Picture& out, const Picture* last) const;
  void map_scaled(const sim::Frame& frame, Picture& out) const;
  bool map_changed_rows(const sim::Frame& frame, Picture& out, const Picture& last) const;
  void map_whole(Picture& out) const;
  bool start_canvas(uint32_t width, uint32_t height);
  bool write_picture(const Picture& p, uint32_t delay_cs);
  bool fail();

  static int write_out(GifFileType* gif, const uint8_t* data, int n);

  std::string path_;
  OutputFile file_;
  GifFileType* gif_ = nullptr;
  bool failed_ = false;
  int gif_error_ = 0;

  uint32_t width_ = 0, height_ = 0;  // canvas; 0 until the first graphics frame
  bool header_written_ = false;
  std::array<uint32_t, 256> global_{};
  std::vector<uint32_t> canvas_rgb_;  // what a viewer shows after the pictures written so far

  uint64_t boundary_cs_ = 0;  // end of the time already given to pictures
  Picture held_;              // decided, not yet written (its delay can still be traded at the end)
  uint32_t held_delay_ = 0;
  Picture candidate_;         // the latest frame, shown for less than 2/100 s so far
  const Picture* last_made_ = nullptr;  // held_ or candidate_: the picture of the frame before
  uint64_t candidate_end_cs_ = 0;
  sim::Frame pending_text_;   // the latest frame before the canvas is known
  bool have_pending_text_ = false;

  uint64_t images_ = 0;
  uint64_t written_cs_ = 0;
};

// Centiseconds of virtual time, rounded to nearest.
inline uint64_t to_centiseconds(sim::Time t) { return (t + 5'000'000'000ULL) / 10'000'000'000ULL; }

}  // namespace host
