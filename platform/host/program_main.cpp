// Where a program built for the virtual PC starts. Its own main is linked with --wrap=main (the
// link option the mx::main target and pkg-config's mx carry), so the C runtime's call of main
// arrives here, and the runner runs the program's main, now named __real_main, on the virtual PC.
// The program's source stays as it is for DOS: C or C++, main with or without arguments.
#include "platform/host/runner.h"

extern "C" int __real_main(int argc, char** argv);

// Called with the process's arguments, as main would be.
extern "C" int __wrap_main(int argc, char** argv) { return run_program(__real_main, argc, argv); }
