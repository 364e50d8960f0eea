// mxdemo: the demonstration program on the virtual PC.
#include "demo/demo.h"
#include "platform/host/runner.h"

int main(int argc, char** argv) { return run_program(demo_main, argc, argv); }
