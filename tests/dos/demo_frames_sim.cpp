// Runs the demonstration program on the virtual PC, as mxdemo does headless, and writes every
// frame it displays in its graphics mode as DIR/frame_000000.png onwards; after FRAMES of them a
// key is pressed and the program ends with its report, printed here. With another PC's ROM fonts
// (as FONTS.COM printed them there) the captions are drawn with that PC's glyphs, so that a
// screenshot taken there can be matched against these frames pixel for pixel.
//   demo-frames-sim [--rom-fonts FILE] FRAMES DIR
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "demo/demo.h"
#include "platform/host/png_file.h"
#include "platform/sim/machine.h"
#include "platform/host/rom_font_file.h"

int main(int argc, char** argv) {
  RomFonts fonts;
  std::string error;
  bool other_fonts = false;
  if (!take_rom_fonts_option(argc, argv, fonts, other_fonts, error)) {
    std::fprintf(stderr, "demo-frames-sim: %s\n", error.c_str());
    return 2;
  }
  char* end = nullptr;
  unsigned long frames = argc == 3 ? std::strtoul(argv[1], &end, 10) : 0;
  if (argc != 3 || end == argv[1] || *end != 0 || frames == 0 || frames > 100000) {
    std::fprintf(stderr, "usage: demo-frames-sim [--rom-fonts FILE] FRAMES DIR   (FRAMES 1 to 100000)\n");
    return 2;
  }
  std::string dir = argv[2];
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  if (made) {
    std::fprintf(stderr, "demo-frames-sim: %s: %s\n", dir.c_str(), made.message().c_str());
    return 2;
  }

  sim::Machine& m = sim::machine();
  m.set_stdout_echo(false);
  if (other_fonts) m.set_rom_fonts(fonts.font_8x8, fonts.font_8x14);
  unsigned long written = 0;
  bool failed = false;
  m.vga().set_frame_listener([&](const sim::Frame& f) {
    if (f.text || written >= frames || failed) return;
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06lu.png", written);
    if (!host::write_png(dir + name, f.width, f.height, f.rgb.data(), error)) failed = true;
    if (++written == frames) m.inject_key(0x3920);  // space
  });
  int status = demo_main();
  m.vga().set_frame_listener(nullptr);
  if (failed) {
    std::fprintf(stderr, "demo-frames-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", m.stdout_text().c_str());
  return status;
}
