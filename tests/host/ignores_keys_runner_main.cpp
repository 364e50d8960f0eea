// A program that never ends by itself, through the runner: for the ways of ending at once.
#include "tests/host/square_program.h"

int main(void) { return ignores_keys_main(); }
