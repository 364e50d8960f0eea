/*
 * Keeps one status line on standard error current during a run. An update that passes the clock
 * check builds its text from the stored totals and the caller's figures, then writes it over the
 * previous line. Writing sets a visible flag and clearing resets it, so repeated clears print
 * nothing.
 */
#include "platform/host/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host/signals.h"

namespace host {

namespace {

double seconds_between(const timespec& a, const timespec& b) {
  // The nanosecond difference may be negative and the sum still holds: 1.9 s to 2.1 s gives 1 -
  // 0.8 = 0.2.
  return static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e9;
}

std::string bytes_text(uint64_t n) {
  char b[32];
  if (n < 1024) {
    std::snprintf(b, sizeof b, "%llu bytes", static_cast<unsigned long long>(n));
  } else if (n < 1024 * 1024) {
    std::snprintf(b, sizeof b, "%.1f KB", static_cast<double>(n) / 1024);
  } else if (n < 1024ull * 1024 * 1024) {
    std::snprintf(b, sizeof b, "%.1f MB", static_cast<double>(n) / (1024 * 1024));
  } else {
    std::snprintf(b, sizeof b, "%.2f GB", static_cast<double>(n) / (1024.0 * 1024 * 1024));
  }
  return b;
}

constexpr double kInterval = 0.25;  // seconds of wall time between two lines

}  // namespace

ProgressLine::ProgressLine(const std::string& name, bool on) : name_(name), on_(on && isatty(STDERR_FILENO)) {}

std::string ProgressLine::text(double seconds, uint64_t frames, double wall, const std::string& file, uint64_t bytes) const {
  char b[160];
  std::string t = name_ + ": ";
  // A total in seconds wins over one in frames when both are set.
  if (total_seconds_ > 0) {
    std::snprintf(b, sizeof b, "%.1f of %g virtual s, %llu frames", seconds, total_seconds_,
                  static_cast<unsigned long long>(frames));
  } else if (total_frames_ > 0) {
    std::snprintf(b, sizeof b, "%.1f virtual s, %llu of %llu frames", seconds, static_cast<unsigned long long>(frames),
                  static_cast<unsigned long long>(total_frames_));
  } else {
    std::snprintf(b, sizeof b, "%.1f virtual s, %llu frames", seconds, static_cast<unsigned long long>(frames));
  }
  t += b;
  if (wall > 0) {
    // One decimal below a ratio of 10 (2.5x), none from there on (41x).
    std::snprintf(b, sizeof b, ", %.*fx real time", seconds / wall < 10 ? 1 : 0, seconds / wall);
    t += b;
  }
  if (!file.empty()) t += ", " + file + " " + bytes_text(bytes);
  return t;
}

void ProgressLine::update(double seconds, uint64_t frames, const std::string& file, uint64_t bytes) {
  if (!on_) return;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (!started_) {
    // The first call only starts the clock: the speed is measured from here.
    start_ = last_ = now;
    started_ = true;
    return;
  }
  if (seconds_between(last_, now) < kInterval) return;
  last_ = now;
  std::string t = text(seconds, frames, seconds_between(start_, now), file, bytes);
  // Within the terminal's width: a line that wraps could not be written over.
  winsize ws;
  // The last column stays free: at 80 columns, 80 bytes or more are cut to 79. With no usable
  // width the text goes out uncut.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1 && t.size() >= ws.ws_col) t.resize(ws.ws_col - 1);
  // Erasing to the end of the line removes what a longer earlier text left behind.
  std::fprintf(stderr, "\r%s\033[K", t.c_str());
  std::fflush(stderr);
  visible_ = true;
  set_line_to_clear(true);
}

void ProgressLine::clear() {
  if (!visible_) return;
  set_line_to_clear(false);
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  visible_ = false;
}

}  // namespace host
