// The demonstration program in a web page.
#include "demo/demo.h"
#include "platform/web/web_runner.h"

int main() { return run_web_program(demo_main); }
