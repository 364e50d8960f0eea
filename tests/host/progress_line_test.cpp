// A headless run's progress line: on a terminal (a pseudo-terminal of the test's own as standard
// error) written over a few times a second and cleared before the program's report; nothing of
// it when standard error is a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>

#include "platform/host/progress_line.h"
#include "tests/host/child_process.h"

namespace {

using namespace std::chrono_literals;

// Runs argv in `dir` with standard output and error on a pseudo-terminal 100 columns wide, as a
// user's shell has them, and standard input on /dev/null; what the terminal got, and the exit
// status.
struct TerminalRun {
  std::string text;
  int status = -1;
};
TerminalRun run_on_terminal(const std::vector<std::string>& argv, const std::string& dir) {
  TerminalRun r;
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_col = 100;
  ws.ws_row = 30;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(slave);
  auto deadline = std::chrono::steady_clock::now() + 60s;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the last holder of the terminal has gone
    r.text.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

TEST(ProgressLine, OnATerminalTheLineIsWrittenOverAndClearedBeforeTheEnd) {
  hosttest::TempDir work;
  TerminalRun r = run_on_terminal({MXDEMO, "--headless", "--seconds", "120", "--gif", "run.gif"}, work.path());
  ASSERT_EQ(r.status, 0) << r.text;
  const std::regex line("\rmxdemo: [0-9]+\\.[0-9] of 120 virtual s, [0-9]+ frames, [0-9.]+x real time, run\\.gif [0-9.]+ (bytes|KB|MB)\033\\[K");
  auto lines = std::distance(std::sregex_iterator(r.text.begin(), r.text.end(), line), std::sregex_iterator());
  EXPECT_GE(lines, 1) << r.text;
  // The last line taken away again, before what the run says at its end.
  size_t last = r.text.rfind("virtual s,"), cleared = r.text.rfind("\r\033[K"), wrote = r.text.find("mxdemo: wrote run.gif");
  ASSERT_NE(last, std::string::npos);
  ASSERT_NE(wrote, std::string::npos) << r.text;
  EXPECT_GT(cleared, last);
  EXPECT_LT(cleared, wrote);
  EXPECT_EQ(r.text.find("x real time", wrote), std::string::npos) << "a progress line after the end";
  // The program's report on a line of its own: the progress line was taken away before it.
  size_t report = r.text.find("vsyncs/s");
  ASSERT_NE(report, std::string::npos) << r.text;
  EXPECT_LT(cleared, report);
  EXPECT_EQ(r.text.find("real time", cleared), std::string::npos);
}

TEST(ProgressLine, NoneWhenStandardErrorIsNotATerminal) {
  hosttest::TempDir work, io;
  auto r = hosttest::run({MXDEMO, "--headless", "--seconds", "120", "--gif", "run.gif"}, io.path(), 60s,
                         hosttest::headless_in(work.path()));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("real time"), std::string::npos) << r.err;
}

TEST(ProgressLine, TheLineSaysHowFarOfWhatTotalAtWhatRateAndHowLargeTheFileIs) {
  host::ProgressLine p("mxdemo", false);
  p.set_total(600, 0);
  EXPECT_EQ(p.text(12.34, 864, 0.5, "run.gif", 3 * 1024 * 1024 / 2), "mxdemo: 12.3 of 600 virtual s, 864 frames, 25x real time, run.gif 1.5 MB");
  p.set_total(0, 1000);
  EXPECT_EQ(p.text(2, 140, 4, "", 0), "mxdemo: 2.0 virtual s, 140 of 1000 frames, 0.5x real time");
  p.set_total(0, 0);
  EXPECT_EQ(p.text(2, 140, 1, "x.gif", 900), "mxdemo: 2.0 virtual s, 140 frames, 2.0x real time, x.gif 900 bytes");
}

}  // namespace
