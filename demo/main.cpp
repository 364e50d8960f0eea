// The demonstration program's entry, the same on the virtual PC and on DOS. It takes no
// arguments; its exit status is the demo's.
#include "demo/demo.h"

int main(void) { return demo_main(); }
