// The demonstration program as a page's program: an ordinary main around the demo's entry.
#include "demo/demo.h"

int main() { return demo_main(); }
