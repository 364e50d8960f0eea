/*
 * Loads a text listing of two fonts into fixed arrays, refusing it at the first mistake. The file
 * is read whole into memory under a size cap, then parsed line by line, and a table of glyphs seen
 * catches duplicates on the way and gaps at the end. Rows go straight into the caller's arrays, so
 * after a failure these may be partly filled and must not be used.
 */
#include "platform/host/rom_font_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// FONTS.COM prints 512 lines of at most 52 bytes (21,760 in all with DOS line ends): a file
// three times as long is no such file, and nothing past that is read.
constexpr size_t kMostBytes = 64 * 1024;

// Two hex digits, nothing else.
bool hex_byte(const std::string& s, unsigned* v) {
  // The length test comes first, so both indexes exist; the digit tests keep out forms std::stoul
  // takes, such as "+4", and those it throws on.
  if (s.size() != 2 || !std::isxdigit(static_cast<unsigned char>(s[0])) || !std::isxdigit(static_cast<unsigned char>(s[1]))) {
    return false;
  }
  *v = static_cast<unsigned>(std::stoul(s, nullptr, 16));
  return true;
}

// The whole file, if it is no longer than kMostBytes; the system's reason otherwise (a folder is
// "Is a directory"). A FIFO is opened without waiting for a writer, then read as any file.
bool read_bounded(const std::string& path, std::string& text, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // Only the open must not wait: left non-blocking, a FIFO whose writer has sent nothing yet would
  // fail with EAGAIN instead of waiting for data.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  text.clear();
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    if (text.size() + static_cast<size_t>(n) > kMostBytes) {
      error = path + ": longer than a font file as FONTS.COM prints it (more than " + std::to_string(kMostBytes) + " bytes)";
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // Success is judged by the error text alone, so the caller must pass it in empty.
  return error.empty();
}

}  // namespace

bool read_rom_fonts(const std::string& path, RomFonts& fonts, std::string& error) {
  std::string text;
  error.clear();
  if (!read_bounded(path, text, error)) return false;
  std::istringstream in(text);
  bool seen[2][256] = {};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string set, code;
    words >> set >> code;
    int rows = set == "8x8" ? 8 : set == "8x14" ? 14 : 0;
    unsigned ch = 0;
    if (rows == 0 || code.size() != 3 || code[2] != ':' || !hex_byte(code.substr(0, 2), &ch)) {
      error = path + ":" + std::to_string(number) + ": not a glyph line";
      return false;
    }
    bool& done = seen[rows == 8 ? 0 : 1][ch];
    if (done) {
      error = path + ":" + std::to_string(number) + ": a second glyph for " + set + " " + code;
      return false;
    }
    // Glyphs lie end to end, one byte a row: "8x14 41:" gives ch 65 and fills bytes 910 to 923.
    uint8_t* glyph = rows == 8 ? &fonts.font_8x8[ch * 8] : &fonts.font_8x14[ch * 14];
    for (int r = 0; r < rows; ++r) {
      std::string byte;
      unsigned v = 0;
      if (!(words >> byte) || !hex_byte(byte, &v)) {
        error = path + ":" + std::to_string(number) + ": " + std::to_string(rows) + " row bytes expected";
        return false;
      }
      glyph[r] = static_cast<uint8_t>(v);
    }
    std::string rest;
    if (words >> rest) {
      error = path + ":" + std::to_string(number) + ": more than " + std::to_string(rows) + " row bytes";
      return false;
    }
    // Marked only once the whole line has passed, through the reference into the table.
    done = true;
  }
  // An empty file gets this far and fails with "no glyph for 8x8 00".
  for (int s = 0; s < 2; ++s) {
    for (int ch = 0; ch < 256; ++ch) {
      if (!seen[s][ch]) {
        char code[8];
        std::snprintf(code, sizeof code, "%02X", ch);
        error = path + ": no glyph for " + (s == 0 ? "8x8 " : "8x14 ") + code;
        return false;
      }
    }
  }
  return true;
}

bool take_rom_fonts_option(int& argc, char**& argv, RomFonts& fonts, bool& found, std::string& error) {
  found = argc > 2 && std::strcmp(argv[1], "--rom-fonts") == 0;
  if (!found) return true;
  if (!read_rom_fonts(argv[2], fonts, error)) return false;
  // The next argument becomes argv[1], where a tool looks for its first; argv[0] is now the font
  // file's name.
  argc -= 2;
  argv += 2;
  return true;
}
