// A C++ program whose main has no return statement: main's own rule makes that 0, on the
// virtual PC as on DOS.
#include "mx.h"

int main() { hw_write_stdout("done\n", 5); }
