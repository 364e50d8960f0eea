// MXDEMO.COM: the demonstration program as a DOS program. It takes no arguments; its exit code
// is the demo's own.
#include "demo/demo.h"

int main(int, char**) { return demo_main(); }
