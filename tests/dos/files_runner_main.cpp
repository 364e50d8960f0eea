// files-runner: the file report (files_report.cpp) through the runner, its drive C: given by
// --drive-c: the DOSBox check holds FILES.COM's text against this one's.
#include "platform/host/runner.h"
#include "tests/dos/files_report.h"

int main(int argc, char** argv) { return run_program(files_report, argc, argv); }
