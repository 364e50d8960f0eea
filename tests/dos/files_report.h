// A program of both PCs that works the C library's files on drive C: and prints what each call
// gave (tests/dos/files_report.cpp).
#pragma once

// Drive C: holds DATA.BIN (300 bytes, byte i being (7 i + 3) mod 256), SUB\INNER.TXT ("inner")
// and LONGFOLD\DEEP.TXT ("deep"); the program leaves it so. Returns 0, or 1 when DATA.BIN
// cannot be opened.
int files_report(void);
