// KEYS.COM: the key report (keys_report.cpp) on DOS, where a Ctrl-C or Ctrl-Break that DOS took
// for its break handler ends it too.
#include "platform/dos/dos.h"
#include "tests/dos/keys_report.h"

namespace {
bool break_requested(void) { return dos_break_requested != 0; }
}  // namespace

int main(int, char**) { return keys_report(break_requested); }
