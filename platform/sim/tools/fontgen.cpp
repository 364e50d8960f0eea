// Build-time converter: turns Debian console fonts (PSF, gzip-compressed, with a Unicode table)
// into the ROM fonts of the virtual PC, in code page 437 order. Each CP437 code is looked up by
// its Unicode value; a code the font lacks takes a look-alike the font has, else a hollow box.
// Those substitutions are listed in the generated file, not on the build's output: they are
// the same on every build and no fault.
//
//   fontgen OUTPUT.cpp NAME=FONT.psf.gz [NAME=FONT.psf.gz ...]
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Unicode value of every code page 437 code, as the glyphs are drawn on a PC screen (0-31 and
// 127 are the graphic symbols, 0 and 255 blanks).
const uint16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C,
    0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039,
    0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046,
    0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060,
    0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D,
    0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A,
    0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Look-alikes for symbols that some console fonts leave out, tried in order.
const std::map<uint16_t, std::vector<uint16_t>> kLookAlikes = {
    {0x263A, {0x263B}},                  // white smiling face: the black one
    {0x263B, {0x263A}},
    {0x2022, {0x2219, 0x00B7}},          // bullet
    {0x25D8, {0x2588}},                  // inverse bullet: full block
    {0x25CB, {0x25E6, 0x006F}},          // white circle
    {0x25D9, {0x2588}},                  // inverse white circle
    {0x2642, {0x0062}},                  // male sign
    {0x2640, {0x0071}},                  // female sign
    {0x266A, {0x266B}},                  // eighth note
    {0x266B, {0x266A}},
    {0x263C, {0x00A4}},                  // sun: currency sign
    {0x25BA, {0x25B6, 0x25B8, 0x003E}},  // right-pointing pointer
    {0x25C4, {0x25C0, 0x25C2, 0x003C}},
    {0x2195, {0x2191}},
    {0x203C, {0x0021}},
    {0x25AC, {0x2584, 0x2582}},          // black rectangle
    {0x21A8, {0x2195, 0x2191}},
    {0x221F, {0x2514, 0x004C}},          // right angle
    {0x2194, {0x2192}},
    {0x25B2, {0x25B4, 0x005E}},
    {0x25BC, {0x25BE, 0x0076}},
    {0x2302, {0x005E}},                  // house
    {0x20A7, {0x0050}},                  // peseta sign
    {0x2310, {0x00AC}},                  // reversed not sign
    {0x2320, {0x0192}},                  // top half integral
    {0x2321, {0x007C}},
    {0x207F, {0x006E}},
    {0x2219, {0x00B7}},
    {0x2229, {0x03A0, 0x006E}},          // intersection: capital pi, else n
    {0x2261, {0x039E, 0x2263, 0x003D}},  // identical to: capital xi, else =
    {0x221E, {0x221D}},                  // infinity: proportional to
    {0x2593, {0x2592}},                  // dark shade: medium shade
    {0x00A0, {0x0020}},
};

struct Font {
  uint32_t height = 0;
  uint32_t bytes_per_row = 1;
  uint32_t glyph_size = 0;  // bytes from one glyph to the next, which PSF2 may pad
  std::vector<uint8_t> glyphs;
  uint32_t count = 0;
  std::map<uint32_t, uint32_t> by_unicode;
};

// A console font has at most 65,536 glyphs of at most 4 KB, and its Unicode table a few code
// points a glyph (Debian's Uni2 fonts: five bytes): 256 bytes a glyph is room enough.
constexpr uint32_t kMostGlyphs = 65536, kMostGlyphBytes = 4096, kTableBytesPerGlyph = 256;

// The reason zlib gives for a failed read: the system's when a read of the file failed (a folder
// is "Is a directory").
std::string gz_reason(gzFile f) {
  int code = 0;
  const char* message = gzerror(f, &code);
  return code == Z_ERRNO ? std::strerror(errno) : message != nullptr && *message ? message : "cannot be read";
}

// The font file (gzip-compressed or not) as far as its header says it goes: the header, its
// glyphs at the header's count and size, and their Unicode table. Nothing past that is read:
// what goes on further (a device, a file of something else) is refused, and soon.
bool read_font_file(const char* path, std::vector<uint8_t>& out, std::string& err) {
  errno = 0;
  gzFile f = gzopen(path, "rb");
  if (!f) return err = errno ? std::strerror(errno) : "cannot be opened", false;
  auto take = [&](size_t until) {
    uint8_t buf[4096];
    while (out.size() < until) {
      unsigned want = static_cast<unsigned>(std::min<size_t>(sizeof buf, until - out.size()));
      int n = gzread(f, buf, want);
      if (n < 0) return err = gz_reason(f), false;
      if (n == 0) break;
      out.insert(out.end(), buf, buf + n);
    }
    return true;
  };
  auto u32 = [&](size_t o) { return out[o] | out[o + 1] << 8 | out[o + 2] << 16 | static_cast<uint32_t>(out[o + 3]) << 24; };
  bool ok = take(4);
  size_t most = 0;
  if (ok && out.size() == 4 && out[0] == 0x36 && out[1] == 0x04) {
    const uint32_t count = (out[2] & 1) ? 512 : 256;
    most = 4 + static_cast<size_t>(count) * out[3] + static_cast<size_t>(count) * kTableBytesPerGlyph;
  } else if (ok && out.size() == 4 && u32(0) == 0x864AB572u && (ok = take(32)) && out.size() == 32) {
    const uint32_t header = u32(8), count = u32(16), size = u32(20);
    if (header < 32 || header > 4096 || count > kMostGlyphs || size > kMostGlyphBytes)
      return gzclose(f), err = "a header of " + std::to_string(count) + " glyphs of " + std::to_string(size) +
                                   " bytes, no console font", false;
    most = header + static_cast<size_t>(count) * size + static_cast<size_t>(count) * kTableBytesPerGlyph;
  } else if (ok) {
    return gzclose(f), err = "not a PSF font", false;
  }
  ok = ok && take(most + 1);
  gzclose(f);
  if (ok && out.size() > most) return err = "longer than its header's glyphs and their Unicode table", false;
  return ok;
}

bool parse_psf(const std::vector<uint8_t>& d, Font& font, std::string& err) {
  size_t table = 0;
  bool has_table = false, psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    font.count = (d[2] & 1) ? 512 : 256;
    font.height = d[3];
    font.bytes_per_row = 1;
    font.glyph_size = font.height;
    has_table = d[2] & 6;
    size_t size = static_cast<size_t>(font.count) * font.height;
    if (d.size() < 4 + size) return err = "short PSF1 file", false;
    font.glyphs.assign(d.begin() + 4, d.begin() + 4 + size);
    table = 4 + size;
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    auto u32 = [&](size_t o) { return d[o] | d[o + 1] << 8 | d[o + 2] << 16 | static_cast<uint32_t>(d[o + 3]) << 24; };
    uint32_t header = u32(8), flags = u32(12), length = u32(16), charsize = u32(20), height = u32(24), width = u32(28);
    if (width > 8) return err = "glyphs wider than 8 dots", false;
    font.count = length;
    font.height = height;
    font.bytes_per_row = (width + 7) / 8;
    if (charsize < height * font.bytes_per_row) return err = "glyph size smaller than its rows", false;
    font.glyph_size = charsize;
    has_table = flags & 1;
    psf2 = true;
    size_t size = static_cast<size_t>(length) * charsize;
    if (d.size() < header + size) return err = "short PSF2 file", false;
    font.glyphs.assign(d.begin() + header, d.begin() + header + size);
    table = header + size;
  } else {
    return err = "not a PSF font", false;
  }
  if (!has_table) return err = "font has no Unicode table", false;
  uint32_t glyph = 0;
  size_t i = table;
  while (glyph < font.count && i < d.size()) {
    if (!psf2) {
      if (i + 1 >= d.size()) break;
      uint16_t u = d[i] | d[i + 1] << 8;
      i += 2;
      if (u == 0xFFFF) {
        ++glyph;
      } else if (u == 0xFFFE) {
        while (i + 1 < d.size() && (d[i] | d[i + 1] << 8) != 0xFFFF) i += 2;  // skip sequences
      } else if (!font.by_unicode.count(u)) {
        font.by_unicode[u] = glyph;
      }
    } else {
      uint8_t b = d[i];
      if (b == 0xFF) {
        ++glyph;
        ++i;
      } else if (b == 0xFE) {
        while (i < d.size() && d[i] != 0xFF) ++i;
      } else {
        uint32_t u = 0;
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        u = extra == 0 ? b : (b & (0x3F >> extra));
        ++i;
        for (int k = 0; k < extra && i < d.size(); ++k, ++i) u = (u << 6) | (d[i] & 0x3F);
        if (!font.by_unicode.count(u)) font.by_unicode[u] = glyph;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fontgen OUTPUT.cpp NAME=FONT.psf.gz ...\n");
    return 2;
  }
  std::string out =
      "// Generated at build time by fontgen from Debian console fonts; do not edit.\n"
      "#include \"platform/sim/rom_fonts.h\"\n\nnamespace sim {\n";
  // Direct hits of the fonts converted so far, per code: a later font of another height that
  // lacks a code borrows the glyph from one of them, centred vertically.
  std::vector<std::vector<std::vector<uint8_t>>> earlier;
  for (int a = 2; a < argc; ++a) {
    std::string arg = argv[a];
    size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "fontgen: expected NAME=FILE, got %s\n", arg.c_str());
      return 2;
    }
    std::string name = arg.substr(0, eq), path = arg.substr(eq + 1);
    std::vector<uint8_t> data;
    Font font;
    std::string err;
    if (!read_font_file(path.c_str(), data, err) || !parse_psf(data, font, err)) {
      std::fprintf(stderr, "fontgen: %s: %s\n", path.c_str(), err.c_str());
      return 1;
    }
    out += "\n// " + path + "\nconst uint8_t " + name + "[256 * " + std::to_string(font.height) + "] = {\n";
    std::string notes;
    std::vector<std::vector<uint8_t>> direct(256);
    for (int code = 0; code < 256; ++code) {
      uint16_t u = kCp437[code];
      uint32_t glyph = ~0u;
      bool direct_hit = false;
      std::vector<uint8_t> borrowed;
      auto it = font.by_unicode.find(u);
      if (code == 0 || code == 0xFF) {
        glyph = ~1u;  // blanks
      } else if (it != font.by_unicode.end()) {
        glyph = it->second;
        direct_hit = true;
      } else {
        // Missing: the same code from a font of another height, else a look-alike, else a box.
        for (auto o = earlier.rbegin(); o != earlier.rend(); ++o) {  // the nearest height first
          const auto& other = *o;
          if (other[code].empty()) continue;
          glyph = ~2u;
          borrowed = other[code];
          char buf[96];
          std::snprintf(buf, sizeof buf, "%02X (U+%04X) taken from the %zu-row font", code, u, borrowed.size());
          notes += std::string(notes.empty() ? "" : "; ") + buf;
          break;
        }
        auto alt = kLookAlikes.find(u);
        if (glyph == ~0u && alt != kLookAlikes.end()) {
          for (uint16_t v : alt->second) {
            auto j = font.by_unicode.find(v);
            if (j != font.by_unicode.end()) {
              glyph = j->second;
              char buf[96];
              std::snprintf(buf, sizeof buf, "%02X (U+%04X) drawn as U+%04X", code, u, v);
              notes += std::string(notes.empty() ? "" : "; ") + buf;
              break;
            }
          }
        }
        if (glyph == ~0u) {
          char buf[64];
          std::snprintf(buf, sizeof buf, "%02X (U+%04X) drawn as a box", code, u);
          notes += std::string(notes.empty() ? "" : "; ") + buf;
        }
      }
      out += "   ";
      for (uint32_t row = 0; row < font.height; ++row) {
        uint8_t bits;
        if (glyph == ~1u) {
          bits = 0;
        } else if (glyph == ~0u) {
          bits = (row == 1 || row + 2 == font.height) ? 0x7E : (row > 1 && row + 2 < font.height) ? 0x42 : 0x00;
        } else if (glyph == ~2u) {
          int top = (static_cast<int>(font.height) - static_cast<int>(borrowed.size())) / 2;
          int r = static_cast<int>(row) - top;
          bits = (r >= 0 && r < static_cast<int>(borrowed.size())) ? borrowed[r] : 0;
        } else {
          bits = font.glyphs[static_cast<size_t>(glyph) * font.glyph_size + static_cast<size_t>(row) * font.bytes_per_row];
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, " 0x%02X,", bits);
        out += buf;
        if (direct_hit) direct[code].push_back(bits);
      }
      char buf[16];
      std::snprintf(buf, sizeof buf, "  // %02X\n", code);
      out += buf;
    }
    out += "};\n";
    earlier.push_back(direct);
    out += "// substitutions: " + (notes.empty() ? std::string("none") : notes) + "\n";
  }
  out += "\n}  // namespace sim\n";
  FILE* f = std::fopen(argv[1], "w");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
