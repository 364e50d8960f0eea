// The file report (files_report.cpp): FILES.COM on DOS, and `files` on the virtual PC, its drive
// C: given by the runner's --drive-c; the DOSBox check holds FILES.COM's text against the
// virtual PC's.
#include "tests/dos/files_report.h"

int main(void) { return files_report(); }
