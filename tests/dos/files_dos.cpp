// FILES.COM: the file report (files_report.cpp) on DOS.
#include "tests/dos/files_report.h"

int main(int, char**) { return files_report(); }
