// Runs the test card on the virtual PC and writes the frame it held as a PNG, for holding it
// against the same program's picture in another PC; with that PC's ROM fonts (as FONTS.COM
// printed them there) its text is drawn with the same glyphs.
//   test-card-sim [--rom-fonts FILE] OUTPUT.png [MODE [HOLD [ANIMATE]]]
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/png_file.h"
#include "platform/sim/machine.h"
#include "platform/host/rom_font_file.h"
#include "tests/dos/test_card_sim.h"

int main(int argc, char** argv) {
  RomFonts fonts;
  std::string error;
  bool other_fonts = false;
  if (!take_rom_fonts_option(argc, argv, fonts, other_fonts, error)) {
    std::fprintf(stderr, "test-card-sim: %s\n", error.c_str());
    return 2;
  }
  TestCardOptions options;
  if (argc < 2 || !test_card_parse(argc - 1, argv + 1, &options) || options.hold_frames == 0) {
    std::fprintf(stderr,
                 "usage: test-card-sim [--rom-fonts FILE] OUTPUT.png [MODE [HOLD [ANIMATE]]]   (mode 0 to 13, frame "
                 "counts, HOLD at least 1)\n");
    return 2;
  }
  sim::machine().set_stdout_echo(false);
  if (other_fonts) sim::machine().set_rom_fonts(fonts.font_8x8, fonts.font_8x14);
  TestCardRun run = run_test_card_on_sim(options);
  if (!run.have_held) {
    std::fprintf(stderr, "test-card-sim: the card showed no graphics frame\n");
    return 1;
  }
  if (!host::write_png(argv[1], run.held.width, run.held.height, run.held.rgb.data(), error)) {
    std::fprintf(stderr, "test-card-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", run.report.c_str());
  return 0;
}
