// The bouncing square on the virtual PC: a program like any other, through the same runner as
// mxdemo.
#include "tests/host/square_program.h"

int main(void) { return square_main(); }
