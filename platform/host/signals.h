// Ctrl-C and SIGTERM while the program runs on the virtual PC. The first one asks the program
// to end the way it ends by itself (the runner presses a key for it, so it gives back the timer
// and the display and prints its report); a second one ends the process at once, removing the
// outputs that were only half written and putting the terminal back as it was found.
#pragma once

namespace host {

// Installs the handlers and notes the terminal's settings; `name` starts the runner's messages.
// Signals that the shell had set to be ignored (a background job) stay ignored.
void install_signal_handlers(const char* name);
void remove_signal_handlers();

// SIGINT and SIGTERM received since installation.
int end_requests();

// Files an immediate end removes: the temporary names of outputs being written.
enum TempSlot { kTempGif, kTempPng, kTempFrame, kTempSlots };
void set_temp_file(TempSlot slot, const char* path);  // nullptr: nothing to remove
void clear_temp_file(TempSlot slot);

// Ends the process now with `status`: temporary files removed, terminal settings restored, the
// cursor back at the start of a line. Safe to call from a signal handler.
[[noreturn]] void end_at_once(int status);

}  // namespace host
