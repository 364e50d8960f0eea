// Running the runner as a user would, from a test: its own process, standard input from
// /dev/null, standard output and error kept apart, a working folder, changes to the
// environment, and a time limit on everything.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hosttest {

// A folder of its own for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
std::vector<std::string> list_dir(const std::string& path);  // sorted names, without . and ..

struct ChildOptions {
  std::string cwd;                                        // empty: the test's own
  std::map<std::string, std::optional<std::string>> env;  // set, or unset with nullopt
};

// In folder cwd, on a machine without a display.
inline ChildOptions headless_in(const std::string& cwd) {
  ChildOptions o;
  o.cwd = cwd;
  o.env["DISPLAY"] = std::nullopt;
  o.env["WAYLAND_DISPLAY"] = std::nullopt;
  return o;
}

class Child {
 public:
  // Starts `argv`; its standard output and error go to files in `io_dir`.
  Child(const std::vector<std::string>& argv, const std::string& io_dir, const ChildOptions& options = {});
  ~Child();  // kills the process if it is still running
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running();
  // Waits up to `limit`; false if the process was still running then (it is killed).
  bool wait(std::chrono::milliseconds limit);
  void signal(int sig);

  // After wait(): the exit status, or 128 + the signal that ended it.
  int status() const { return status_; }
  std::string out() const { return read_file(out_path_); }
  std::string err() const { return read_file(err_path_); }
  // After wait(): the most memory the process had resident at once, in KiB (0 if it was killed).
  long peak_kib() const { return peak_kib_; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  long peak_kib_ = 0;
  std::string out_path_, err_path_;
};

// Runs to the end within `limit`; an overrun counts as status -1.
struct RunResult {
  int status;
  std::string out, err;
  long peak_kib = 0;  // the most memory it had resident at once
};
RunResult run(const std::vector<std::string>& argv, const std::string& io_dir, std::chrono::milliseconds limit,
              const ChildOptions& options = {});

// The directory of PATH that holds `program`, or empty.
std::string find_on_path(const std::string& program);

}  // namespace hosttest
