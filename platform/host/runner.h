// Runs a program on the virtual PC, as an emulator runs one: in a window paced to the emulated
// monitor where there is a display, otherwise headless as fast as the host allows, recording
// what is displayed. The program's standard output is the host's; everything the runner itself
// says goes to standard error.
#pragma once

// Parses the runner's options from argv, powers the virtual PC on, runs `program` to its end
// (its argv[0] the runner's, then the words after `--`) and completes the outputs. Returns the
// process's exit status: the program's own, 2 for a command-line error or an output that cannot
// be written (nothing is run then), 1 when an output failed during the run. A program that
// --timeout ends does not return here: the process exits with status 124 once the outputs are
// complete.
int run_program(int (*program)(int argc, char** argv), int argc, char** argv);
