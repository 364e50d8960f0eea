// A first look at the virtual PC: BIOS mode 13h, the default 256-colour table drawn as a grid of
// 16 x 16 bars, and the displayed frame written as a PNG.
#include <cstdio>
#include <string>

#include "platform/host/png_file.h"
#include "platform/hw.h"
#include "platform/sim/machine.h"

int main(int argc, char** argv) {
  std::string out = "palette-bars.png";
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: %s [OUTPUT.png]\n", argv[0]);
    return 2;
  }
  if (argc == 2) out = argv[1];

  sim::Machine& m = sim::machine();
  hw_bios_set_mode(0x13);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      int colour = (y * 16 / 200) * 16 + x / 20;
      hw_video_write8(static_cast<uint16_t>(y * 320 + x), static_cast<uint8_t>(colour));
    }
  uint64_t n = m.vga().frames_completed();
  while (m.vga().frames_completed() < n + 2) m.run_for(sim::kPicosPerMicro * 1000);
  const sim::Frame& f = m.vga().last_frame();
  std::string error;
  if (!host::write_png(out, f.width, f.height, f.rgb.data(), error)) {
    std::fprintf(stderr, "palette-bars: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "palette-bars: wrote %s (%ux%u, frame %llu at %.3f virtual seconds)\n", out.c_str(), f.width,
               f.height, static_cast<unsigned long long>(f.number), sim::to_seconds(f.completed_at));
  return 0;
}
