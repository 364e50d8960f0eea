#include "platform/host/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/output_file.h"
#include "platform/host/png_file.h"
#include "platform/host/signals.h"

namespace host {

namespace {

bool is_directory(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Opens the file an output will be written through, and removes it again when it is a
// temporary one: the output can then be written, as far as anything short of writing it can tell.
bool probe(const std::string& path, std::string& error) {
  const OutputFile out = output_file(path);
  if (out.is_directory) {
    error = path + ": is a folder";
    return false;
  }
  int fd = ::open(out.write_path.c_str(), O_WRONLY | O_CLOEXEC | (out.direct() ? O_NONBLOCK : O_CREAT | O_TRUNC), 0666);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  if (!out.direct()) ::unlink(out.write_path.c_str());
  return true;
}

// A temporary file for the second Ctrl-C to remove; none when the output is written directly.
void mark_temp(TempSlot slot, const OutputFile& out) {
  if (!out.direct()) set_temp_file(slot, out.write_path.c_str());
}

std::string seconds_text(uint64_t cs) {
  char b[32];
  std::snprintf(b, sizeof b, "%llu.%02llu s", static_cast<unsigned long long>(cs / 100),
                static_cast<unsigned long long>(cs % 100));
  return b;
}

}  // namespace

std::string numbered_frame_name(uint64_t n) {
  char b[32];
  std::snprintf(b, sizeof b, "frame_%06llu.png", static_cast<unsigned long long>(n));
  return b;
}

bool Recorder::prepare(const std::string& gif, const std::string& png, const std::string& frames_dir,
                       std::string& error) {
  abandon();
  gif_path_ = gif;
  png_path_ = png;
  frames_dir_ = frames_dir;
  frames_ = 0;
  failed_ = false;
  created_dir_ = false;
  if (!gif.empty() && gif == png) {
    error = gif + ": named for both the GIF and the PNG";
    return false;
  }
  if (!png.empty() && !probe(png, error)) return false;
  if (!gif.empty() && !probe(gif, error)) return false;
  if (!frames_dir.empty()) {
    if (!is_directory(frames_dir)) {
      if (::mkdir(frames_dir.c_str(), 0777) != 0) {
        error = frames_dir + ": " + std::strerror(errno);
        return false;
      }
      created_dir_ = true;
    }
    if (!probe(frames_dir + "/" + numbered_frame_name(0), error)) {
      if (created_dir_) ::rmdir(frames_dir.c_str());
      created_dir_ = false;
      return false;
    }
  }
  if (!gif.empty()) {
    if (!gif_.open(gif, 0, error)) {
      if (created_dir_) ::rmdir(frames_dir.c_str());
      created_dir_ = false;
      return false;
    }
    if (!gif_.writes_directly()) set_temp_file(kTempGif, gif_.temp_path().c_str());
  }
  active_ = !gif.empty() || !png.empty() || !frames_dir.empty();
  return true;
}

bool Recorder::write_numbered(const sim::Frame& f, std::string& error) {
  std::string path = frames_dir_ + "/" + numbered_frame_name(frames_);
  mark_temp(kTempFrame, output_file(path));
  bool ok = write_png(path, f.width, f.height, f.rgb.data(), error);
  clear_temp_file(kTempFrame);
  return ok;
}

bool Recorder::add(const sim::Frame& f) {
  if (!active_ || failed_) return false;
  if (f.width == 0 || f.rgb.size() < static_cast<size_t>(f.width) * f.height) return true;
  if (gif_.is_open() && !gif_.add(f, f.completed_at)) {
    failed_ = true;
    failure_ = gif_path_ + ": cannot write GIF";
  }
  if (!failed_ && !frames_dir_.empty() && !write_numbered(f, failure_)) failed_ = true;
  if (!png_path_.empty()) last_ = f;
  ++frames_;
  return !failed_;
}

bool Recorder::finish(std::vector<std::string>& written, std::string& error) {
  if (!active_) return true;
  active_ = false;
  bool ok = !failed_;
  if (!ok) error = failure_;
  if (ok && !gif_path_.empty()) {
    if (gif_.finish(error)) {
      written.push_back(gif_path_ + ": " + std::to_string(gif_.images_written()) + " pictures, " +
                        seconds_text(gif_.centiseconds_written()));
    } else {
      ok = false;
    }
  }
  clear_temp_file(kTempGif);
  if (ok && !png_path_.empty()) {
    if (frames_ == 0) {
      error = png_path_ + ": no frame was displayed";
      ok = false;
    } else {
      mark_temp(kTempPng, output_file(png_path_));
      ok = write_png(png_path_, last_.width, last_.height, last_.rgb.data(), error);
      clear_temp_file(kTempPng);
      if (ok)
        written.push_back(png_path_ + ": frame " + std::to_string(frames_ - 1) + ", " + std::to_string(last_.width) +
                          " x " + std::to_string(last_.height));
    }
  }
  if (!frames_dir_.empty() && !failed_ && frames_ > 0)
    written.push_back(frames_dir_ + "/: " + std::to_string(frames_) + (frames_ == 1 ? " frame, " : " frames, ") +
                      numbered_frame_name(0) + (frames_ > 1 ? " to " + numbered_frame_name(frames_ - 1) : ""));
  gif_.abandon();
  return ok;
}

void Recorder::abandon() {
  gif_.abandon();
  clear_temp_file(kTempGif);
  active_ = false;
}

}  // namespace host
