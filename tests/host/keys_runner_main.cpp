// The key report (tests/dos/keys_report.cpp) through the runner: the same program as KEYS.COM.
#include "platform/host/runner.h"
#include "tests/dos/keys_report.h"

namespace {
int keys_program(void) { return keys_report(nullptr); }
}  // namespace

int main(int argc, char** argv) { return run_program(keys_program, argc, argv); }
