#include "platform/host/signals.h"

#include <limits.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

const int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};
constexpr int kSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];
constexpr int kTempSlots = 16;  // a GIF, a PNG and a frame at a time, with room to spare

volatile sig_atomic_t g_requests = 0;
volatile sig_atomic_t g_last_signal = 0;
volatile sig_atomic_t g_temp_set[kTempSlots] = {};
char g_temp[kTempSlots][PATH_MAX];
char g_message[256] = "\nending at once\n";
char g_notices[kSignalCount][320];            // the first signal's notice, one for each
std::atomic<long long> g_notice_written{-1};  // when it was written, on the monotonic clock (ns)
static_assert(std::atomic<long long>::is_always_lock_free, "read and written in a signal handler");

volatile sig_atomic_t g_line_to_clear = 0;  // a progress line stands on standard error

bool g_terminal_saved = false;
struct termios g_terminal;


void write_all(int fd, const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

long long monotonic_ns() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int signal_index(int sig) {
  for (int i = 0; i < kSignalCount; ++i)
    if (kEndSignals[i] == sig) return i;
  return 0;
}

// The handlers are run one at a time (each blocks the others), so this reads and writes the
// state without a race.
void on_signal(int sig) {
  if (g_requests == 0) {
    g_requests = 1;
    g_last_signal = sig;
    if (g_line_to_clear) write_all(STDERR_FILENO, "\r\033[K");
    write_all(STDERR_FILENO, g_notices[signal_index(sig)]);
    g_notice_written = monotonic_ns();
    return;
  }
  // Within the interval after the notice it is the same request again: GNU timeout sends its
  // signal to the runner and then to the runner's process group, a script may do the same.
  if (monotonic_ns() - g_notice_written < static_cast<long long>(kSameSignalSeconds * 1e9)) return;
  g_requests = g_requests + 1;
  g_last_signal = sig;
  if (g_line_to_clear) write_all(STDERR_FILENO, "\r\033[K");
  write_all(STDERR_FILENO, g_message);
  end_at_once(128 + sig);
}

}  // namespace

void install_signal_handlers(const char* name) {
  g_requests = 0;
  g_last_signal = 0;
  // Composed now: a signal handler may not format. The newline first ends the line the
  // terminal's ^C was echoed on.
  std::snprintf(g_message, sizeof g_message, "\n%.200s: interrupted again: ending at once\n", name);
  for (int i = 0; i < kSignalCount; ++i) {
    const int sig = kEndSignals[i];
    if (sig == SIGINT) {
      std::snprintf(g_notices[i], sizeof g_notices[i], "%.200s: interrupted: pressing a key for the program (Ctrl-C again ends at once)\n", name);
    } else {
      std::snprintf(g_notices[i], sizeof g_notices[i],
                    "%.200s: interrupted by %s: pressing a key for the program (a second signal ends at once)\n", name,
                    signal_name(sig));
    }
  }
  g_notice_written = -1;
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_terminal) == 0) g_terminal_saved = true;
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction old {};
    sigaction(kEndSignals[i], nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int other : kEndSignals) sigaddset(&sa.sa_mask, other);
    sa.sa_flags = 0;  // no SA_RESTART: a sleep in the window's pacing returns early and looks again
    sigaction(kEndSignals[i], &sa, nullptr);
  }
  // A closed pipe or a file size limit must fail that one output, not kill the run.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

int end_requests() { return g_requests; }
int last_end_signal() { return g_last_signal; }

const char* signal_name(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    case SIGUSR1: return "SIGUSR1";
    case SIGUSR2: return "SIGUSR2";
    case SIGALRM: return "SIGALRM";
    default: return "a signal";
  }
}

int hold_temp_file(const char* path) {
  if (!path || std::strlen(path) >= PATH_MAX) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
    if (g_temp_set[i]) continue;
    std::strcpy(g_temp[i], path);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // a handler never sees half a name
    g_temp_set[i] = 1;
    return i;
  }
  return -1;
}

void release_temp_file(int slot) {
  if (slot >= 0 && slot < kTempSlots) g_temp_set[slot] = 0;
}

void end_at_once(int status) {
  for (int i = 0; i < kTempSlots; ++i)
    if (g_temp_set[i]) unlink(g_temp[i]);
  if (g_terminal_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);
  _exit(status);
}

void set_line_to_clear(bool on) { g_line_to_clear = on ? 1 : 0; }

}  // namespace host
