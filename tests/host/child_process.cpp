/*
 * Runs a program as a separate process and collects its exit status, output and peak memory, with
 * helpers for temporary folders and files. The constructor of Child builds the environment,
 * redirects the three standard streams and spawns the process. After that, running() polls without
 * blocking, and wait() repeats the poll until the process ends or the limit passes. Both record
 * the result in status_, which stays negative until the process has been reaped. run() goes
 * through the whole sequence in one call.
 */
#include "tests/host/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace hosttest {

TempDir::TempDir() {
  path_ = mxtest::make_temp_folder("mxhost_test_");
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(path, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Child::Child(const std::vector<std::string>& argv, const std::string& io_dir, const ChildOptions& o) {
  // Counts over the whole test process, so children sharing one io_dir get files of their own:
  // child1.out, then child2.out.
  static int serial = 0;
  ++serial;
  out_path_ = io_dir + "/child" + std::to_string(serial) + ".out";
  err_path_ = io_dir + "/child" + std::to_string(serial) + ".err";

  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // Splits at the first equals sign: A=b=c becomes key A with value b=c.
    if (eq) env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (const auto& [k, v] : o.env) {
    if (v) {
      env[k] = *v;
    } else {
      env.erase(k);
    }
  }
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  // These hold pointers into the strings, so each string vector must be complete before its
  // pointers are taken and must outlive the spawn.
  std::vector<char*> envp, args;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (auto& s : argv_copy) args.push_back(s.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order added, so a relative io_dir is resolved before the child changes
  // folder.
  if (!o.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, o.cwd.c_str());
  // The child starts with the default signal dispositions, whatever the test runner ignores.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &fa, &attr, args.data(), envp.data()) == 0) pid_ = pid;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
}

Child::~Child() {
  if (pid_ > 0 && running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool Child::running() {
  if (pid_ <= 0 || status_ >= 0) return false;
  int st = 0;
  struct rusage usage {};
  pid_t r = wait4(pid_, &st, WNOHANG, &usage);
  if (r == 0) return true;
  if (r == pid_) peak_kib_ = usage.ru_maxrss;
  // Exit code 3 gives 3, death by SIGKILL (9) gives 137, and a failed wait4 gives 255. A value of
  // zero or more also stops later calls from waiting again.
  status_ = r == pid_ ? (WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st)) : 255;
  return false;
}

bool Child::wait(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (running()) {
    // Checked only after a poll found the process alive, so one that has already ended is never
    // reported as an overrun.
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      int st;
      waitpid(pid_, &st, 0);
      status_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_ >= 0;
}

void Child::signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

RunResult run(const std::vector<std::string>& argv, const std::string& io_dir, std::chrono::milliseconds limit,
              const ChildOptions& options) {
  Child c(argv, io_dir, options);
  // A failed start shares status -1 with an overrun; the message in err tells them apart.
  if (!c.started()) return {-1, "", "cannot start " + argv[0]};
  bool ended = c.wait(limit);
  return {ended ? c.status() : -1, c.out(), c.err(), c.peak_kib()};
}

std::string find_on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string d;
  while (std::getline(dirs, d, ':')) {
    // Empty PATH entries are skipped, and the first folder with an executable match wins.
    if (!d.empty() && access((d + "/" + program).c_str(), X_OK) == 0) return d;
  }
  return "";
}

}  // namespace hosttest
