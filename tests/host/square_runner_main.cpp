// The bouncing square on the virtual PC, through the same runner as mxdemo.
#include "platform/host/runner.h"
#include "tests/host/square_program.h"

int main(int argc, char** argv) { return run_program(square_main, argc, argv); }
