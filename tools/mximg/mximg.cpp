// mximg: a PNG into the library's planar image file, or into C source holding a PlanarBitmap
// and its palette for a program to compile in. See kUsage and tools/mximg/README.md.
#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draw/draw.h"
#include "image/planar_image_format.h"
#include "platform/host/output_file.h"
#include "platform/host/version.h"
#include "tools/mximg/png_input.h"
#include "tools/mximg/quantise.h"
#include "tools/mximg/sheet_source.h"

namespace {

using mximg::Indexed;
using mximg::PngImage;
using mximg::Rgb6;

constexpr unsigned kMostColours = 256;
constexpr uint32_t kPlaneBytes = 65536;          // a display plane: where mx_read_image puts a plane block
constexpr uint32_t kLayoutWidth = 65532;         // the widest layout mx_read_image takes: 16 bits, a multiple of 4
constexpr uint32_t kBitmapWidth = 4 * 255;       // a PlanarBitmap: at most 255 columns
constexpr uint32_t kBitmapHeight = 255;          //   and 255 lines
constexpr uint32_t kComponentsPerLine = 16;      // bytes a line of C source
constexpr uint32_t kWidestScreen = 376;          // the largest screen of the fourteen modes:
constexpr uint32_t kTallestScreen = 564;         //   376 pixels wide (4, 10, 11), 564 lines (11)
// The most picture data C source may hold: a tiny-model DOS program has one 64 KB segment for
// its code, data and stack, and the library and the program's own code want the rest.
constexpr uint32_t kTinyModelPicture = 32768;

const char kUsage[] =
    "usage: mximg [--palette FILE | --colours N] [--first N] [--name NAME]\n"
    "             [--sheet WxH [--frames N]] [--phases 1|4] [--compiled] INPUT.png OUTPUT\n"
    "Turns a PNG into the planar image file the library loads (OUTPUT, any name not ending in .c),\n"
    "or into C source of a PlanarBitmap and its palette (OUTPUT.c, with OUTPUT.h beside it).\n"
    "An indexed PNG keeps its indices and palette. Other PNGs (RGB, grey, with alpha) are\n"
    "quantised to at most 256 colours by median cut, or mapped to the colours of --palette;\n"
    "pixels with alpha below 128 become colour 0, which is then kept for them alone.\n"
    "  --palette FILE  map the pixels to the nearest colours of FILE: an indexed PNG or a\n"
    "                  planar image file (its palette is then the output's)\n"
    "  --colours N     at most N colours, 1 to 256 (default 256)\n"
    "  --first N       number the colours from palette entry N on, 0 to 255 (default 0), so that\n"
    "                  the picture's colours can share the palette with others\n"
    "  --name NAME     the C symbols' name (default: OUTPUT's file name)\n"
    "  --sheet WxH     C source of a sprite sheet (NAME_sheet): the picture cut into cells of W x H\n"
    "                  pixels, frames row by row from the top left (W up to 1016, H up to 255)\n"
    "  --frames N      take the first N cells (default: every whole cell)\n"
    "  --phases 1|4    each frame as one bitmap, or as four, one for each x mod 4 (default 1)\n"
    "  --compiled      each frame also as a compiled sprite: code storing its opaque pixels\n"
    "                  (the sheet options make a sheet of the whole picture without --sheet)\n"
    "  --large         write C source even when its picture data (more than 32768 bytes) leaves\n"
    "                  a tiny-model DOS program no room: for the virtual PC and the web page only\n"
    "  --help          this text\n"
    "  --version       the version of mx this mximg is\n";

// A mistake on the command line: one line, and where to look.
int usage_error(const std::string& why) {
  // Status 2 tells a mistake on the command line from the 1 that fail returns for files and
  // pictures; main hands either on as the program's exit status.
  std::fprintf(stderr, "mximg: %s (try mximg --help)\n", why.c_str());
  return 2;
}

// For trouble with a file or a picture rather than with the command line. main returns its result
// at once, so nothing more is read or written after it.
int fail(const std::string& what) {
  std::fprintf(stderr, "mximg: %s\n", what.c_str());
  return 1;
}

bool ends_with(const std::string& s, const std::string& tail) {
  // The lengths are compared first: for a string shorter than the tail the subtraction would wrap
  // round to a huge position.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The colours of a planar image file: entries first .. first + count - 1, with *first set.
bool read_planar_palette(const std::string& path, std::vector<Rgb6>& palette, size_t* first_entry, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  uint8_t header[PLANAR_IMAGE_HEADER_SIZE] = {};  // a short file leaves no garbage to size the read by
  // A short read ends the test before the magic is looked at, and each later step runs only while
  // ok still holds, so the file is closed in one place.
  bool ok = std::fread(header, 1, sizeof header, f) == sizeof header && std::memcmp(header, PLANAR_IMAGE_MAGIC, 4) == 0;
  // The offsets are those planar_image_file writes: the first entry at byte 10, the count at 12
  // and 13, low byte first.
  const unsigned first = header[10], count = static_cast<unsigned>(header[12] | header[13] << 8);
  // The colours must end by entry 255: first 250 with 6 colours passes, with 7 it is refused. A
  // file without colours is no use as a palette either.
  if (ok && (count == 0 || first + count > 256)) ok = false;
  std::vector<uint8_t> bytes(3 * count);
  if (ok) ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!ok) {
    error = "neither an indexed PNG nor a planar image file with colours";
    return false;
  }
  // Black entries fill the places below first, so that an index into the vector is the palette
  // entry's own number. With first 16 and 32 colours the vector ends up 48 long and the file's
  // colour 0 sits at index 16.
  palette.assign(first, Rgb6{});
  *first_entry = first;
  // The mask keeps each component within the 0 to 63 of a 6-bit colour, whatever the file's upper
  // two bits hold.
  for (unsigned i = 0; i < count; ++i)
    palette.push_back({static_cast<uint8_t>(bytes[3 * i] & 0x3F), static_cast<uint8_t>(bytes[3 * i + 1] & 0x3F),
                       static_cast<uint8_t>(bytes[3 * i + 2] & 0x3F)});
  return true;
}

// What each output takes, told from the PNG's header before its pixels are read. A planar image
// file is only ever read into display memory, a plane block into one 64 KB plane (its width and
// height fields of 16 bits then hold it).
std::string planar_file_fit(uint32_t w, uint32_t h) {
  // The size of the largest plane, which takes a quarter of each line rounded up: 320 x 200 gives
  // 80 * 200 = 16000 bytes. The sum is done in 64 bits because the PNG's sizes are not yet checked
  // and their product can pass 32 bits.
  const uint64_t block = (static_cast<uint64_t>(w) + 3) / 4 * h;
  // An empty string means that the picture fits; the PNG reader takes other text as the reason to
  // refuse it.
  if (w <= kLayoutWidth && block <= kPlaneBytes) return "";
  return std::to_string(w) + " x " + std::to_string(h) +
         " pixels do not fit display memory (at most 65536 bytes a plane, a quarter of each line: " +
         std::to_string(kLayoutWidth) + " pixels across, 262144 in all)";
}

// The counterpart of planar_file_fit for C source, with the same convention for its result. Once
// it has passed, sizes fit the 16-bit arguments of mx_linear_to_planar and the 32-bit sums in
// picture_bytes.
std::string bitmap_fit(uint32_t w, uint32_t h) {
  if (w <= kBitmapWidth && h <= kBitmapHeight) return "";
  return std::to_string(w) + " x " + std::to_string(h) + " pixels do not fit a PlanarBitmap (at most 1020 x 255 pixels)";
}

// Tries the file as a PNG first and as a planar image file second. first_entry stays 0 for a PNG,
// whose palette starts at entry 0; a planar image file sets its own.
bool read_palette_file(const std::string& path, std::vector<Rgb6>& palette, size_t* first_entry, std::string& error) {
  *first_entry = 0;
  PngImage png;
  std::string png_error;
  // The header and palette are enough here, so the pixels of a palette PNG are never decoded and
  // its dimensions do not matter.
  if (read_png_header(path, png, png_error)) {
    if (!png.indexed || png.palette.empty()) {
      error = "a PNG without a palette";
      return false;
    }
    palette = png.palette;
    return true;
  }
  // This text must stay the same as the one read in png_input.cpp gives for a wrong signature. It
  // alone leads on to the planar reader; a file that cannot be opened, or a damaged PNG, is
  // reported as what it is.
  if (png_error != "not a PNG file") {
    error = png_error;
    return false;
  }
  return read_planar_palette(path, palette, first_entry, error);
}

// Writes `bytes` to `path` under a temporary name of its own, renamed when complete (a device
// or pipe is written into).
bool write_whole(const std::string& path, const std::string& bytes, std::string& error) {
  host::OutputFile out;
  if (!out.open(path, error)) return false;
  // After a failed write the output is abandoned and the reason handed up; commit is reached only
  // with all the bytes written.
  if (!out.write(bytes.data(), bytes.size())) {
    error = out.failure();
    out.abandon();
    return false;
  }
  return out.commit(error);
}

// Appends a 16-bit number low byte first, as read_planar_palette reads it back: 320 becomes 0x40,
// 0x01. Bits above the sixteenth are lost, so v has to be at most 65535.
void put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

// Builds the whole file in memory: the header, then three bytes per palette colour, then the
// pixels plane by plane. The order of the pushes is the file's layout, so a field added or moved
// here must be matched in read_planar_palette.
std::string planar_image_file(uint32_t w, uint32_t h, const Indexed& image) {
  std::string s(PLANAR_IMAGE_MAGIC);
  s.push_back(PLANAR_IMAGE_VERSION);
  s.push_back(0);
  put16(s, w);
  put16(s, h);
  s.push_back(static_cast<char>(image.first));  // first palette index
  s.push_back(0);
  put16(s, static_cast<unsigned>(image.palette.size()));
  put16(s, 0);
  for (const Rgb6& c : image.palette) {
    s.push_back(static_cast<char>(c.r));
    s.push_back(static_cast<char>(c.g));
    s.push_back(static_cast<char>(c.b));
  }
  // Plane k holds the pixels whose x mod 4 is k, all its lines together, before the next plane
  // starts. Lines are not padded: at a width of 6, planes 0 and 1 get two bytes a line (x = 0, 4
  // and 1, 5), planes 2 and 3 one.
  for (uint16_t k = 0; k < 4; ++k)
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = k; x < w; x += 4) s.push_back(static_cast<char>(image.indices[y * w + x]));
  return s;
}

// Writes the inside of a C array initialiser. The comma after the last number is allowed in C and
// C++, so the end needs no special case.
void append_bytes(std::string& s, const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (i % kComponentsPerLine == 0) s += "\n   ";
    // The longest item, \" 255,\" with its terminating zero, takes 6 of the 8 bytes.
    char item[8];
    std::snprintf(item, sizeof item, " %u,", bytes[i]);
    s += item;
  }
  s += "\n";
}

// A C identifier from the output's file name.
std::string symbol_from(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  // Cuts at the first dot, not the last: art/my-ship.v2.c gives my-ship, which the loop below
  // turns into my_ship.
  base = base.substr(0, base.find('.'));
  std::string out;
  for (char c : base) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
  // A name may not be empty or begin with a digit: 3d.c becomes image_3d. The result therefore
  // passes valid_symbol without being checked.
  if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0]))) out = "image_" + out;
  return out;
}

// A name given with --name is refused when it does not suit, where symbol_from would mend it. The
// casts matter because isalnum is undefined for negative char values.
bool valid_symbol(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Composes the text of the .c and .h files without writing them. With a sheet, its definitions
// come from sheet_sources; without one, the picture becomes a single byte array. The palette part
// is the same for both.
void c_sources(const std::string& name, const std::string& input, uint32_t w, uint32_t h, const Indexed& image,
               const std::string& header_name, const mximg::SheetRequest* sheet, std::string& source, std::string& header) {
  // Two bytes ahead of the pixels, then four planes of the width's quarter rounded up: 32 x 32
  // pixels take 2 + 4 * 8 * 32 = 1026 bytes. The conversion below writes into this buffer, so it
  // must have its full size beforehand. For a sheet it goes unused.
  std::vector<uint8_t> bitmap(sheet != nullptr ? 2 : 2 + 4 * ((w + 3) / 4) * h);
  if (sheet == nullptr)
    mx_linear_to_planar(image.indices.data(), static_cast<uint16_t>(w), static_cast<uint16_t>(h), 0,
                        reinterpret_cast<PlanarBitmap*>(bitmap.data()));
  std::vector<uint8_t> palette;
  for (const Rgb6& c : image.palette) palette.insert(palette.end(), {c.r, c.g, c.b});
  // An empty palette is written as one zero byte, while the _colours constant, taken from
  // image.palette, still says 0.
  const size_t palette_bytes = palette.empty() ? 1 : palette.size();  // C has no arrays of none
  if (palette.empty()) palette.push_back(0);
  const std::string colours = std::to_string(image.palette.size()), first = std::to_string(image.first);
  std::string sheet_definitions, sheet_declarations;
  if (sheet != nullptr) mximg::sheet_sources(name, image.indices, w, *sheet, sheet_definitions, sheet_declarations);
  // The array size here and in the definition further down both come from palette_bytes; the
  // source includes the header, so a difference would not compile.
  const std::string palette_declarations =
      "extern const uint16_t " + name + "_first;    /* the DAC entry of the palette's first colour */\n" +
      "extern const uint16_t " + name + "_colours;  /* colours in the palette */\n" +
      "extern const uint8_t " + name + "_palette[" + std::to_string(palette_bytes) + "];  /* red, green, blue, 0 to 63 */\n";
  const std::string declarations =
      (sheet != nullptr ? sheet_declarations
                        : "extern const uint8_t " + name + "[" + std::to_string(bitmap.size()) + "];  /* a PlanarBitmap */\n") +
      palette_declarations;
  // Both files carry the guard, so the symbols have C names even when the source is compiled as
  // C++. There a const at file scope would also be local to its file, but for the extern
  // declaration in the included header.
  const std::string guard_open = "#ifdef __cplusplus\nextern \"C\" {\n#endif\n", guard_close = "#ifdef __cplusplus\n}\n#endif\n";
  char size_text[64];
  std::snprintf(size_text, sizeof size_text, "%u x %u pixels", w, h);
  // This text closes the comment that either header opens, so it has to come last in it; what
  // follows it is already code.
  const std::string palette_note = "load its colours with\n   mx_put_palette_raw(" + name + "_palette, " + name + "_colours, " + name +
                                   "_first). */\n#pragma once\n\n";
  if (sheet != nullptr) {
    header = "/* " + name + ": a sprite sheet from " + input + " (" + size_text + "), written by mximg.\n" +
             "   Give &" + name + "_sheet to the sprites that show it; " + palette_note + "#include \"mx.h\"\n\n" + guard_open +
             declarations + guard_close;
    // guard_open is opened here and in the other branch, and closed once after the palette, at the
    // end of the function.
    source = "/* " + name + ": a sprite sheet from " + input + " (" + size_text + "), written by mximg. */\n#include \"" +
             header_name + "\"\n\n" + guard_open + sheet_definitions;
  } else {
    header = "/* " + name + ": " + size_text + " from " + input + ", written by mximg.\n" + "   Draw it with (const PlanarBitmap*)" +
             name + "; " + palette_note + "#include <stdint.h>\n\n" + guard_open + declarations + guard_close;
    source = "/* " + name + ": " + size_text + " from " + input + ", written by mximg. */\n#include \"" + header_name + "\"\n\n" +
             guard_open + "const uint8_t " + name + "[" + std::to_string(bitmap.size()) + "] = {";
    append_bytes(source, bitmap.data(), bitmap.size());
    source += "};\n";
  }
  // Common to both kinds of source: the palette's constants follow the bitmap or the sheet.
  source += "const uint16_t " + name + "_first = " + first + ";\nconst uint16_t " + name + "_colours = " + colours +
            ";\nconst uint8_t " + name + "_palette[" + std::to_string(palette_bytes) + "] = {";
  append_bytes(source, palette.data(), palette.size());
  source += "};\n" + guard_close;
}

// The bytes of the bitmaps C source would hold: one PlanarBitmap, or a sheet's frames at each
// phase (sheet_source.cpp lays them out so).
uint32_t picture_bytes(uint32_t w, uint32_t h, const mximg::SheetRequest* sheet) {
  // The same sum as the buffer size in c_sources; the two must change together.
  if (sheet == nullptr) return 2 + 4 * ((w + 3) / 4) * h;
  uint32_t frame = 0;
  // A frame at phase p starts p pixels further right and may need another column. For a 16 x 16
  // cell phase 0 is 4 columns wide, 2 + 4 * 4 * 16 = 258 bytes; phases 1 to 3 are 5 columns, 322
  // bytes each; all four make 1224 bytes a frame.
  for (unsigned phase = 0; phase < sheet->phases; ++phase) frame += 2 + 4 * ((phase + sheet->cell_width + 3) / 4) * sheet->cell_height;
  return sheet->frames * frame;
}

}  // namespace

// Goes from the cheap checks to the costly ones: options, their combinations, the PNG's size, its
// pixels, the sheet's cells, the colours, the size of the C source. Output is written last, so a
// refusal before that leaves existing files untouched.
int main(int argc, char** argv) {
  std::string palette_path, name;
  // 0 stands for --colours not given, which the option itself cannot yield.
  unsigned most_colours = 0;
  mximg::SheetRequest sheet;
  // sheet_asked is set by --sheet, --frames, --phases and --compiled alike, cells_given by --sheet
  // alone. The difference decides below whether the whole picture is the one cell.
  bool sheet_asked = false, cells_given = false, large = false;
  // -1 stands for --first not given, because 0 is a valid entry and giving it has an effect: an
  // indexed PNG is then quantised instead of kept as it is.
  int first = -1;
  static const option options[] = {{"palette", required_argument, nullptr, 'p'},
                                   {"colours", required_argument, nullptr, 'c'},
                                   {"colors", required_argument, nullptr, 'c'},
                                   {"first", required_argument, nullptr, 'f'},
                                   {"name", required_argument, nullptr, 'n'},
                                   {"sheet", required_argument, nullptr, 's'},
                                   {"frames", required_argument, nullptr, 'F'},
                                   {"phases", required_argument, nullptr, 'P'},
                                   {"compiled", no_argument, nullptr, 'C'},
                                   {"large", no_argument, nullptr, 'L'},
                                   {"help", no_argument, nullptr, 'h'},
                                   {"version", no_argument, nullptr, 'V'},
                                   {nullptr, 0, nullptr, 0}};
  // Silences getopt's own messages, so that each mistake gets the one line of usage_error.
  opterr = 0;
  for (;;) {
    // ":" first: a value missing at the end is told apart from an unknown option.
    const int c = getopt_long(argc, argv, ":", options, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'p': palette_path = optarg; break;
      case 'c': {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success. The test then also
        // refuses text without digits (end has not moved) and text after the number, such as 16x.
        errno = 0;
        const long v = std::strtol(optarg, &end, 10);
        if (errno != 0 || end == optarg || *end != 0 || v < 1 || v > long(kMostColours))
          return usage_error(std::string("--colours wants a number from 1 to 256, not \"") + optarg + "\"");
        most_colours = static_cast<unsigned>(v);
        break;
      }
      case 'f': {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(optarg, &end, 10);
        if (errno != 0 || end == optarg || *end != 0 || v < 0 || v > 255)
          return usage_error(std::string("--first wants a palette entry from 0 to 255, not \"") + optarg + "\"");
        first = static_cast<int>(v);
        break;
      }
      case 'n':
        name = optarg;
        if (!valid_symbol(name)) return usage_error("--name wants a C identifier, not \"" + name + "\"");
        break;
      case 's': {
        unsigned w = 0, h = 0;
        char tail = 0;
        // The third conversion is there to catch trailing text: 16x16 yields 2 items, 16x16a
        // yields 3 and 16 yields 1. A cell 1016 wide takes (3 + 1016 + 3) / 4 = 255 columns at
        // phase 3, within what a PlanarBitmap can hold.
        if (std::sscanf(optarg, "%ux%u%c", &w, &h, &tail) != 2 || w < 1 || w > 1016 || h < 1 || h > 255)
          return usage_error(std::string("--sheet wants WxH, W 1 to 1016 and H 1 to 255 pixels, not \"") + optarg + "\"");
        sheet.cell_width = w;
        sheet.cell_height = h;
        sheet_asked = cells_given = true;
        break;
      }
      case 'F': {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(optarg, &end, 10);
        // 0 is refused, which leaves it free to mean that --frames was not given.
        if (errno != 0 || end == optarg || *end != 0 || v < 1 || v > 255)
          return usage_error(std::string("--frames wants a number from 1 to 255, not \"") + optarg + "\"");
        sheet.frames = static_cast<uint32_t>(v);
        sheet_asked = true;
        break;
      }
      case 'P':
        if (std::strcmp(optarg, "1") != 0 && std::strcmp(optarg, "4") != 0)
          return usage_error(std::string("--phases wants 1 or 4, not \"") + optarg + "\"");
        // The comparison above let through just the strings 1 and 4, so the first character is the
        // whole number.
        sheet.phases = static_cast<unsigned>(optarg[0] - '0');
        sheet_asked = true;
        break;
      case 'C':
        sheet.compiled = true;
        sheet_asked = true;
        break;
      case 'L': large = true; break;
      case 'h': std::fputs(kUsage, stdout); return 0;
      case 'V': std::fputs(host::version_line("mximg").c_str(), stdout); return 0;
      // getopt has already stepped past the option that lacks its value, hence the word before
      // optind.
      case ':': return usage_error(std::string(argv[optind - 1]) + " needs a value");
      default: {
        // The word getopt stopped at: a long option that takes no value given one, or an unknown one.
        std::string word = argv[optind - 1];
        // No short options are defined, so a word with a single dash is unknown whatever its
        // letter; optopt holds the letter getopt stopped at.
        if (word.compare(0, 2, "--") != 0) return usage_error("unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'");
        std::string name = word.substr(0, word.find('='));
        // Finds out which mistake it was: --large=1 names a known option without a value, --larg3
        // matches nothing in the table.
        for (const option* o = options; o->name; ++o)
          if (name == std::string("--") + o->name && o->has_arg == no_argument) return usage_error(name + " takes no value");
        return usage_error("unknown option '" + name + "'");
      }
    }
  }
  if (argc - optind != 2) return usage_error("wants an input PNG and an output file");
  if (!palette_path.empty() && most_colours != 0) return usage_error("--palette and --colours do not go together");
  if (!palette_path.empty() && first >= 0)
    return usage_error("--palette and --first do not go together: the given palette keeps its own entries");
  const std::string input = argv[optind], output = argv[optind + 1];
  // The ending alone chooses the kind of output, and with it the size limit, the options allowed
  // and the number of files written.
  const bool c_source = ends_with(output, ".c");
  if (name.empty()) name = symbol_from(output);
  if (sheet_asked && !c_source) return usage_error("--sheet, --frames, --phases and --compiled write C source: OUTPUT.c");
  if (sheet.frames != 0 && !cells_given) return usage_error("--frames wants --sheet: the size of a cell");
  if (large && !c_source) return usage_error("--large is for C source: OUTPUT.c");

  PngImage png;
  std::string error;
  // The limit is handed to the reader, which applies it before making room for the pixels.
  if (!mximg::read_png(input, png, c_source ? bitmap_fit : planar_file_fit, error)) return fail(input + ": " + error);
  const uint32_t w = png.width, h = png.height;
  // A warning and no more: a picture larger than the screen can still be shown in part, so the
  // work goes on.
  if (w > kWidestScreen || h > kTallestScreen)
    std::fprintf(stderr, "mximg: warning: %s: %u x %u pixels, larger than the screen of any mode (at most %u x %u): "
                 "a program shows only part of it at a time\n", input.c_str(), w, h, kWidestScreen, kTallestScreen);

  if (sheet_asked) {
    if (!cells_given) {
      sheet.cell_width = w;
      sheet.cell_height = h;
    }
    // Matters for a picture taken whole as one cell: bitmap_fit lets through 1020 pixels across, a
    // frame may have 1016. Cells given by --sheet were checked with the options.
    if (sheet.cell_width > 1016 || sheet.cell_height > 255)
      return fail(input + ": " + std::to_string(w) + " x " + std::to_string(h) + " pixels: a frame is at most 1016 x 255 pixels");
    // The divisions drop incomplete cells at the right and bottom: a 100 x 50 picture in 32 x 16
    // cells holds 3 * 3 = 9, leaving 4 columns and 2 lines unused.
    const uint32_t cells = (w / sheet.cell_width) * (h / sheet.cell_height);
    if (cells == 0)
      return fail(input + ": " + std::to_string(w) + " x " + std::to_string(h) + " pixels hold no cell of " +
                  std::to_string(sheet.cell_width) + " x " + std::to_string(sheet.cell_height));
    // Without --frames the count is cut to 255 silently; a number asked for beyond the cells there
    // is an error instead.
    if (sheet.frames == 0) sheet.frames = cells > 255 ? 255 : cells;
    if (sheet.frames > cells)
      return fail(input + ": " + std::to_string(sheet.frames) + " frames asked for, " + std::to_string(cells) + " cells there");
  }

  Indexed image;
  // The indices are kept only when no option asks for other colours; --palette, --colours or
  // --first sends even an indexed PNG through the matching below.
  if (png.indexed && palette_path.empty() && most_colours == 0 && first < 0) {
    image.indices = png.indices;
    image.palette = png.palette;
    // An indexed PNG can hold pixel values its palette has no colour for. They are refused here,
    // since the output would point past the colours it supplies.
    for (uint8_t i : image.indices)
      if (i >= image.palette.size()) return fail(input + ": a pixel of colour " + std::to_string(i) + " past the palette's end");
  } else {
    // Every pixel as a 6-bit colour, or transparent.
    std::vector<Rgb6> colours(size_t(w) * h);
    // Stays false for the pixels of an indexed PNG; only the RGBA branch below marks any.
    std::vector<bool> transparent(size_t(w) * h, false);
    for (size_t i = 0; i < colours.size(); ++i) {
      if (png.indexed) {
        const uint8_t k = png.indices[i];
        if (k >= png.palette.size()) return fail(input + ": a pixel of colour " + std::to_string(k) + " past the palette's end");
        colours[i] = png.palette[k];
      } else {
        const uint8_t* p = &png.rgba[4 * i];
        colours[i] = {mximg::to6(p[0]), mximg::to6(p[1]), mximg::to6(p[2])};
        // Alpha 127 is transparent, 128 opaque; nothing is blended.
        transparent[i] = p[3] < 128;
      }
    }
    // Both facts are needed because entry 0 is set aside for transparent pixels. A picture with
    // both kinds needs a second colour, while one that is wholly transparent or wholly opaque can
    // do with one.
    const bool some_transparent = std::find(transparent.begin(), transparent.end(), true) != transparent.end();
    const bool some_opaque = std::find(transparent.begin(), transparent.end(), false) != transparent.end();
    if (!palette_path.empty()) {
      std::vector<Rgb6> palette;
      // A separate variable that hides the option's first; that one is still -1 here, since
      // --palette and --first were refused together.
      size_t first = 0;
      if (!read_palette_file(palette_path, palette, &first, error)) return fail(palette_path + ": " + error);
      // When the file's colours start above entry 0, that entry is not one of them, so a single
      // colour is enough for the opaque pixels.
      if (some_transparent && some_opaque && first == 0 && palette.size() < 2)
        return fail(palette_path + ": one colour: none is left for the opaque pixels beside colour 0");
      image = mximg::map_to_palette(colours, transparent, palette, first);
    } else {
      const unsigned most = most_colours != 0 ? most_colours : kMostColours;
      const unsigned from = first < 0 ? 0 : static_cast<unsigned>(first);
      if (some_transparent && some_opaque && from == 0 && most < 2)
        return fail("--colours 1 leaves no colour for the opaque pixels beside the transparent colour 0");
      image = mximg::quantise(colours, transparent, most, from);
    }
  }

  if (c_source && !large) {
    // The palette counts too: 200 x 160 pixels make 32002 bytes, and 256 colours add 768, so the
    // total of 32770 is just too much; with 255 colours it is 32767 and passes.
    const uint32_t bytes = picture_bytes(w, h, sheet_asked ? &sheet : nullptr) + 3 * static_cast<uint32_t>(image.palette.size());
    if (bytes > kTinyModelPicture)
      return fail(output + ": " + std::to_string(w) + " x " + std::to_string(h) + " pixels make " + std::to_string(bytes) +
                  " bytes of picture data, more than a tiny-model DOS program can hold beside its code (" +
                  std::to_string(kTinyModelPicture) + "; code, data and stack share one 64 KB segment): write a planar image "
                  "file instead (mximg " + input + " NAME.PLI) and stream it into display memory with mx_load_image, or give "
                  "--large to write the C source all the same");
  }

  if (!c_source) {
    if (!write_whole(output, planar_image_file(w, h, image), error)) return fail(error);
    return 0;
  }
  // c_source holds here, so the last two characters are the .c being replaced.
  const std::string header_path = output.substr(0, output.size() - 2) + ".h";
  // The source includes the header by its bare name, which works because both are written to the
  // same directory.
  const std::string header_name = header_path.substr(header_path.find_last_of('/') == std::string::npos ? 0 : header_path.find_last_of('/') + 1);
  std::string source, header;
  c_sources(name, input.substr(input.find_last_of('/') == std::string::npos ? 0 : input.find_last_of('/') + 1), w, h, image,
            header_name, sheet_asked ? &sheet : nullptr, source, header);
  // The header goes first, and if it fails the source is not attempted.
  if (!write_whole(header_path, header, error) || !write_whole(output, source, error)) return fail(error);
  return 0;
}
