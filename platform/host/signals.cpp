#include "platform/host/signals.h"

#include <limits.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace host {

namespace {

volatile sig_atomic_t g_requests = 0;
volatile sig_atomic_t g_temp_set[kTempSlots] = {};
char g_temp[kTempSlots][PATH_MAX];
char g_message[256] = "\nending at once\n";

bool g_terminal_saved = false;
struct termios g_terminal;

struct sigaction g_old_int, g_old_term;
bool g_installed = false;

void write_all(int fd, const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void on_signal(int sig) {
  g_requests = g_requests + 1;
  if (g_requests >= 2) {
    write_all(STDERR_FILENO, g_message);
    end_at_once(128 + sig);
  }
}

void install(int sig, struct sigaction& old) {
  sigaction(sig, nullptr, &old);
  if (old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a sleep in the window's pacing returns early and looks again
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void install_signal_handlers(const char* name) {
  g_requests = 0;
  // Composed now: a signal handler may not format. The newline first ends the line the
  // terminal's ^C was echoed on.
  std::snprintf(g_message, sizeof g_message, "\n%.200s: interrupted again: ending at once\n", name);
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_terminal) == 0) g_terminal_saved = true;
  install(SIGINT, g_old_int);
  install(SIGTERM, g_old_term);
  signal(SIGPIPE, SIG_IGN);  // a closed pipe on standard output must not kill the run half-way
  g_installed = true;
}

void remove_signal_handlers() {
  if (!g_installed) return;
  sigaction(SIGINT, &g_old_int, nullptr);
  sigaction(SIGTERM, &g_old_term, nullptr);
  g_installed = false;
}

int end_requests() { return g_requests; }

void set_temp_file(TempSlot slot, const char* path) {
  g_temp_set[slot] = 0;
  if (!path || std::strlen(path) >= PATH_MAX) return;
  std::strcpy(g_temp[slot], path);
  g_temp_set[slot] = 1;
}

void clear_temp_file(TempSlot slot) { g_temp_set[slot] = 0; }

void end_at_once(int status) {
  for (int i = 0; i < kTempSlots; ++i)
    if (g_temp_set[i]) unlink(g_temp[i]);
  if (g_terminal_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);
  _exit(status);
}

}  // namespace host
