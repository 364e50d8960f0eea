// A routine compiled into a static library of its own, as the library's image loaders are, that
// reads a file with fopen: the program's link wraps its call too.
#pragma once

// The file's first byte, or -1 when it cannot be opened or is empty.
int first_byte_of(const char* path);
