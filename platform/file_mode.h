// The mode strings of fopen as both PCs take them: "r", "w" or "a", then at most one "+" and at
// most one "b" or "t" in either order. Every file is binary on both ("t" changes nothing), so a
// program reads the same bytes on the virtual PC as under DOS.
#pragma once

struct FileMode {
  bool read;      // reads allowed
  bool write;     // writes allowed
  bool create;    // made when missing ("w", "a")
  bool truncate;  // emptied when opened ("w")
  bool append;    // every write goes to the end ("a")
};

// False for a null or malformed mode string.
inline bool parse_file_mode(const char* mode, FileMode& m) {
  if (mode == nullptr) return false;
  char kind = mode[0];
  if (kind != 'r' && kind != 'w' && kind != 'a') return false;
  bool plus = false, binary_or_text = false;
  for (const char* p = mode + 1; *p != 0; ++p) {
    if (*p == '+' && !plus) {
      plus = true;
    } else if ((*p == 'b' || *p == 't') && !binary_or_text) {
      binary_or_text = true;
    } else {
      return false;
    }
  }
  m.read = kind == 'r' || plus;
  m.write = kind != 'r' || plus;
  m.create = kind != 'r';
  m.truncate = kind == 'w';
  m.append = kind == 'a';
  return true;
}

// The files the DOS build's C library holds open at once (its FILE records,
// platform/libc/stdio_file.cpp); the virtual PC's drive lets a program open no more.
constexpr int kDosLibraryFiles = 8;
