#include "platform/host/recorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/png_file.h"
#include "platform/sim/speaker.h"

namespace host {

namespace {

// Takes hundredths of a second: 1234 gives "12.34 s" and 5 gives "0.05 s".
std::string seconds_text(uint64_t cs) {
  char b[32];
  std::snprintf(b, sizeof b, "%llu.%02llu s", static_cast<unsigned long long>(cs / 100),
                static_cast<unsigned long long>(cs % 100));
  return b;
}

std::string count_of(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A name a frames folder's frame could have: "frame_", at least six digits, ".png".
bool is_frame_name(const std::string& name) {
  const std::string head = "frame_", tail = ".png";
  if (name.size() < head.size() + 6 + tail.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  for (size_t i = head.size(); i < name.size() - tail.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// The file is one the frames folder will write.
bool is_frame_of(const OutputTarget& file, const OutputTarget& folder) {
  std::string::size_type slash = file.canonical.rfind('/');
  if (slash == std::string::npos) return false;
  std::string parent = slash == 0 ? "/" : file.canonical.substr(0, slash);
  return parent == folder.canonical && is_frame_name(file.canonical.substr(slash + 1));
}

// mkdir -p, noting each folder it made so that a failure can take them away again.
bool make_folders(const std::string& path, std::vector<std::string>& created, std::string& error) {
  // Cuts the path at one slash after another: "a/b" gives "a", then "a/b". Searching from end + 1
  // steps over a leading slash, so "/a/b" starts with "/a". The path must not be empty, which
  // prepare checks before calling.
  for (std::string::size_type end = 0; end != std::string::npos;) {
    end = path.find('/', end + 1);
    std::string part = path.substr(0, end);
    if (part.back() == '/') continue;  // "//", or a slash at the end
    struct stat st;
    if (stat(part.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        error = part + ": not a folder";
        return false;
      }
      continue;
    }
    // A folder that someone else makes between the stat and this call gives EEXIST: it is accepted
    // but not noted, so a clean-up leaves it alone.
    if (::mkdir(part.c_str(), 0777) == 0) {
      created.push_back(part);
    } else if (errno != EEXIST) {
      error = part + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// One numbered frame, whole or not at all; `full` when it failed for want of room on the disk
// `disk`, where its file was (0 for a device or a pipe, which took the failure on its own).
bool write_frame(const std::string& path, const sim::Frame& f, std::string& error, bool& full, dev_t& disk) {
  OutputFile out;
  bool ok = out.open(path, error);
  disk = out.file_system();
  if (ok && !encode_png(out, f)) {
    error = out.failed() ? out.failure() : path + ": cannot encode the PNG";
    out.abandon();
    ok = false;
  } else if (ok) {
    ok = out.commit(error);
  }
  full = !ok && (out.error_number() == ENOSPC || out.error_number() == EDQUOT);
  return ok;
}

// What a frame shows, for the PNG: 2 a picture (a graphics frame of more than one colour), 1 a
// graphics frame of one colour (display memory cleared), 0 text.
int rank(const sim::Frame& f) {
  if (f.text) return 0;
  const size_t n = static_cast<size_t>(f.width) * f.height;
  const uint32_t first = f.rgb[0] & 0xFFFFFF;
  for (size_t i = 1; i < n; ++i)
    if ((f.rgb[i] & 0xFFFFFF) != first) return 2;
  return 1;
}

}  // namespace

std::string numbered_frame_name(uint64_t n) {
  char b[32];
  std::snprintf(b, sizeof b, "frame_%06llu.png", static_cast<unsigned long long>(n));
  return b;
}

void Recorder::remove_created_folders() {
  // Innermost first, because rmdir removes only empty folders; one that has gained other files
  // stays.
  for (auto it = created_folders_.rbegin(); it != created_folders_.rend(); ++it) ::rmdir(it->c_str());
  created_folders_.clear();
}

bool Recorder::prepare(const std::string& gif, const std::string& png, const std::string& frames_dir,
                       std::string& error) {
  abandon();
  gif_path_ = gif;
  png_path_ = png;
  frames_dir_ = frames_dir;
  frames_ = frames_written_ = 0;
  last_ = shown_ = nullptr;
  shown_rank_ = -1;
  shown_number_ = 0;
  gif_failure_.clear();
  frames_failure_.clear();
  png_room_held_ = false;
  targets_.clear();

  // Two outputs in one file would overwrite each other: refused before anything is made.
  OutputTarget g = resolve_output(gif), p = resolve_output(png), d = resolve_output(frames_dir);
  if (!gif.empty() && !png.empty() && g.same_file(p)) {
    error = "--gif " + gif + " and --png " + png + " name the same file";
    return false;
  }
  for (const auto& [option, file] : {std::make_pair("--gif ", &g), std::make_pair("--png ", &p)}) {
    if (frames_dir.empty() || file->path.empty()) continue;
    if (file->same_file(d)) {
      error = option + file->path + " and --frames-dir " + frames_dir + " name the same file";
      return false;
    }
    if (is_frame_of(*file, d)) {
      error = option + file->path + " is one of the frames that --frames-dir " + frames_dir + " writes";
      return false;
    }
  }
  if (!gif.empty()) targets_.push_back(g);
  if (!png.empty()) targets_.push_back(p);

  OutputFile probe;
  bool ok = frames_dir.empty() || (make_folders(frames_dir, created_folders_, error) &&
                                   probe.open(frames_dir + "/" + numbered_frame_name(0), error));
  probe.abandon();
  ok = ok && (png.empty() || png_.open(png, error));
  ok = ok && (gif.empty() || gif_.open(gif, 0, error));
  if (!ok) {
    png_.abandon();
    gif_.abandon();
    remove_created_folders();
    return false;
  }
  active_ = !gif.empty() || !png.empty() || !frames_dir.empty();
  return true;
}

bool Recorder::prepare_wav(const std::string& wav, uint32_t sample_rate, std::string& error) {
  wav_path_.clear();
  wav_failure_.clear();
  wav_next_ = 0;
  OutputTarget w = resolve_output(wav);
  for (const OutputTarget& t : targets_) {
    if (!w.same_file(t)) continue;
    error = "--wav " + wav + " and " + (t.path == gif_path_ ? "--gif " : "--png ") + t.path + " name the same file";
    return false;
  }
  if (!frames_dir_.empty()) {
    OutputTarget d = resolve_output(frames_dir_);
    if (w.same_file(d) || is_frame_of(w, d)) {
      error = "--wav " + wav + " and --frames-dir " + frames_dir_ + " name the same file";
      return false;
    }
  }
  if (!wav_.open(wav, sample_rate, error)) return false;
  targets_.push_back(w);
  wav_path_ = wav;
  active_ = true;
  return true;
}

void Recorder::add_sound(uint64_t first, const int16_t* samples, size_t n) {
  if (!active_ || !wav_.is_open() || !wav_failure_.empty()) return;
  // Samples before the first one made are silence; samples already written are not written again.
  static const int16_t kSilence[1024] = {};
  while (wav_next_ < first) {
    const size_t k = first - wav_next_ < 1024 ? static_cast<size_t>(first - wav_next_) : 1024;
    if (!wav_.add(kSilence, k)) break;
    wav_next_ += k;
  }
  if (wav_next_ > first) {
    const uint64_t skip = wav_next_ - first;
    if (skip >= n) return;
    samples += skip;
    n -= static_cast<size_t>(skip);
  }
  if (wav_failure_.empty() && wav_.add(samples, n)) {
    wav_next_ += n;
  } else {
    wav_failure_ = wav_.failure();
    wav_.abandon();
  }
}

bool Recorder::writes_to(const struct stat& st) const {
  // Device and inode identify a file whatever path led to it.
  for (const OutputTarget& t : targets_)
    if (t.exists && !t.null_device && t.device == st.st_dev && t.inode == st.st_ino) return true;
  return false;
}

void Recorder::write_numbered(const sim::Frame& f) {
  const std::string path = frames_dir_ + "/" + numbered_frame_name(frames_written_);
  std::string error;
  bool full = false;
  dev_t disk = 0;
  bool written = write_frame(path, f, error, full, disk);
  // A disk full while the GIF still holds room on it: the GIF, which grows with every frame, is
  // the output that no longer fits (its own next write would have found the disk full). It is
  // removed now and the frame written into the room it held, as when the GIF finds it first.
  if (!written && full && disk != 0 && gif_.is_open() && gif_.file_system() == disk) {
    gif_failure_ = gif_path_ + ": " + std::strerror(ENOSPC);
    gif_.abandon();
    hold_room_for_png(f);
    written = write_frame(path, f, error, full, disk);
  }
  if (written) {
    ++frames_written_;
    return;
  }
  frames_failure_ = error;
  if (frames_written_ > 0)
    frames_failure_ += " (" + numbered_frame_name(0) +
                       (frames_written_ > 1 ? " to " + numbered_frame_name(frames_written_ - 1) : "") + " written)";
}

bool Recorder::on_frames_disk(dev_t file_system) const {
  struct stat folder;
  return file_system != 0 && !frames_dir_.empty() && stat(frames_dir_.c_str(), &folder) == 0 &&
         folder.st_dev == file_system;
}

// Once the GIF has given up its room on a disk that filled, the frames take it as they come,
// and the PNG, written only at the end, would find none left: its file is given a frame's room
// now (this frame, written into it and written over with the last one at the end).
void Recorder::hold_room_for_png(const sim::Frame& f) {
  if (png_room_held_ || png_path_.empty() || !png_.is_open() || !on_frames_disk(png_.file_system())) return;
  png_room_held_ = encode_png(png_, f) && png_.write_out();
  if (!png_room_held_) png_.restart();
}

void Recorder::stop() {
  if (!shown_ || png_path_.empty() || shown_ == &kept_) return;
  kept_ = *shown_;
  shown_ = &kept_;
}

void Recorder::add(const sim::Frame& frame) {
  if (!active_) return;
  const sim::Frame& f = scaler_(frame);  // the frame itself, or its picture at --record-scale
  if (f.width == 0 || f.rgb.size() < static_cast<size_t>(f.width) * f.height) return;
  if (gif_.is_open() && !gif_.add(f, f.completed_at)) {
    gif_failure_ = gif_.failure();
    const bool full = gif_.error_number() == ENOSPC || gif_.error_number() == EDQUOT;
    const dev_t disk = gif_.file_system();
    gif_.abandon();  // its room on the disk goes back to the other outputs now
    if (full && on_frames_disk(disk)) hold_room_for_png(f);
  }
  if (!frames_dir_.empty() && frames_failure_.empty()) write_numbered(f);
  if (!png_path_.empty()) {
    int r = rank(f);
    if (r >= shown_rank_) {
      shown_ = &f;  // the frame queue keeps it until the frame after the next is taken
      shown_rank_ = r;
      shown_number_ = frames_;
    } else if (shown_ == last_) {
      kept_ = *shown_;  // the frame before this one: still as it was, and from now on the PNG's
      shown_ = &kept_;
    }
  }
  last_ = &f;
  ++frames_;
}

bool Recorder::finish(std::vector<Line>& lines) {
  if (!active_) return true;
  active_ = false;
  bool ok = true;
  auto fail = [&](const std::string& why) {
    lines.push_back({false, why});
    ok = false;
  };
  std::string error;
  if (!gif_path_.empty()) {
    if (!gif_failure_.empty()) {
      fail(gif_failure_);
    } else if (gif_.finish(error)) {
      lines.push_back({true, gif_path_ + ": " + count_of(gif_.images_written(), "picture", "pictures") + ", " +
                                 seconds_text(gif_.centiseconds_written())});
    } else {
      fail(error);
    }
  }
  if (!png_path_.empty()) {
    if (frames_ == 0) {
      fail(png_path_ + ": no frame was displayed");
      png_.abandon();
    } else if ((png_room_held_ && !png_.restart()) || !encode_png(png_, *shown_)) {
      fail(png_.failed() ? png_.failure() : png_path_ + ": cannot encode the PNG");
      png_.abandon();
    } else if (!png_.commit(error)) {
      fail(error);
    } else {
      lines.push_back({true, png_path_ + ": frame " + std::to_string(shown_number_) + ", " +
                                 std::to_string(shown_->width) + " x " + std::to_string(shown_->height)});
    }
  }
  if (!wav_path_.empty()) {
    if (!wav_failure_.empty()) {
      fail(wav_failure_);
    } else if (wav_.finish(error)) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.2f s", static_cast<double>(wav_.samples()) / sim::Speaker::kSampleRate);
      lines.push_back({true, wav_path_ + ": " + count_of(wav_.samples(), "sample", "samples") + ", " + seconds});
    } else {
      fail(error);
    }
  }
  if (!frames_dir_.empty()) {
    if (!frames_failure_.empty()) {
      fail(frames_failure_);
    } else if (frames_written_ > 0) {
      lines.push_back({true, frames_dir_ + "/: " + count_of(frames_written_, "frame", "frames") + ", " +
                                 numbered_frame_name(0) +
                                 (frames_written_ > 1 ? " to " + numbered_frame_name(frames_written_ - 1) : "")});
    }
  }
  created_folders_.clear();  // they hold the run's frames now
  return ok;
}

void Recorder::abandon() {
  gif_.abandon();
  png_.abandon();
  wav_.abandon();
  if (active_ && frames_written_ == 0) remove_created_folders();
  created_folders_.clear();
  active_ = false;
}

}  // namespace host
