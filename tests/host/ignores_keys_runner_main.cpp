// A program that never ends by itself, through the runner: for the ways of ending at once.
#include "platform/host/runner.h"
#include "tests/host/square_program.h"

int main(int argc, char** argv) { return run_program(ignores_keys_main, argc, argv); }
