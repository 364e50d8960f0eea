// The signals that ask a run to end (Ctrl-C, SIGTERM, a closed terminal's SIGHUP, Ctrl-\, and
// the other signals that would end the process unhandled: SIGUSR1, SIGUSR2, SIGALRM) while the
// program runs on the virtual PC. The first one asks the program to end the way it ends by
// itself (the runner presses a key for it, so it gives back the timer and the display and prints
// its report); its notice is written as it arrives. A second one ends the process at once,
// removing the outputs that were only half written and putting the terminal back as it was
// found, if it comes kSameSignalSeconds or more after the first one's notice: one sooner is the
// same request arriving twice (GNU timeout signals the runner and then its process group).
#pragma once

namespace host {

constexpr double kSameSignalSeconds = 0.5;

// Installs the handlers and notes the terminal's settings; `name` starts the runner's messages.
// Signals that the shell had set to be ignored (a background job) stay ignored. The handlers stay
// until the process has ended: a second signal that comes after the report, while the process
// is still on its way out, still ends it at once and says so, instead of meeting the default
// action (which, for SIGQUIT, writes a core).
void install_signal_handlers(const char* name);

// Signals received since installation, and the number of the latest (0 before any).
int end_requests();
int last_end_signal();

// "SIGTERM" for SIGTERM, and so on for the signals handled here.
const char* signal_name(int sig);

// Files an immediate end removes: the temporary names of outputs being written. Returns a slot
// for release_temp_file(), or -1 when every slot is taken (the file then stays behind).
int hold_temp_file(const char* path);
void release_temp_file(int slot);

// A line that a notice must first clear stands on standard error (a terminal's progress line),
// or no longer does.
void set_line_to_clear(bool on);

// Ends the process now with `status`: temporary files removed, terminal settings restored.
// Safe to call from a signal handler.
[[noreturn]] void end_at_once(int status);

}  // namespace host
