// The key report (tests/dos/keys_report.cpp) on the virtual PC: the same report as KEYS.COM.
#include "tests/dos/keys_report.h"

int main(void) { return keys_report(nullptr); }
