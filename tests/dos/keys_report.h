// A program of both PCs that reports the keys typed (tests/dos/keys_report.cpp).
#pragma once

// `break_requested`, where the platform has one, says whether a Ctrl-C or Ctrl-Break was taken
// for its break handler.
int keys_report(bool (*break_requested)(void));
