/*
 * Puts the model VGA into mode 13h or 03h as a whole: registers from a fixed table, the DAC from a
 * computed colour table, then cleared planes and, for text, blank cells and a font. bios_set_mode
 * runs these steps between bringing the adapter up to date and telling it that its registers
 * changed. The palette functions only fill a buffer of the caller's, and the font lookup only
 * hands out pointers into the ROM tables.
 */
#include "platform/sim/bios.h"

#include <cstring>

#include "platform/sim/rom_fonts.h"
#include "platform/sim/vga.h"

namespace sim {

namespace {

// The position in each array is the register index, so the tables must keep index order;
// load_registers copies the arrays whole.
struct ModeRegisters {
  uint8_t misc;
  uint8_t seq[5];
  uint8_t crtc[25];
  uint8_t gc[9];
  uint8_t attr[21];
};

constexpr ModeRegisters kMode13 = {
    0x63,
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
     0x41, 0x00, 0x0F, 0x00, 0x00},
};

// The attribute entries pick from the 64-colour table: entry 6 holds 14h, which
// default_palette_text makes 42, 21, 0, brown rather than dark yellow.
constexpr ModeRegisters kMode03 = {
    0x67,
    {0x03, 0x00, 0x03, 0x00, 0x02},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
     0x0C, 0x00, 0x0F, 0x08, 0x00},
};

void load_registers(VgaRegisters& r, const ModeRegisters& m) {
  // Starting from a fresh object, whatever the tables don't cover goes back to its default.
  r = VgaRegisters();
  r.misc = m.misc;
  std::memcpy(r.seq, m.seq, sizeof m.seq);
  std::memcpy(r.crtc, m.crtc, sizeof m.crtc);
  std::memcpy(r.gc, m.gc, sizeof m.gc);
  std::memcpy(r.attr, m.attr, sizeof m.attr);
  r.attr_index = kAttrPaletteSource;  // palette address source on: the screen shows the picture
  r.attr_data_next = false;
  r.seq_index = kSeqMapMask;
  r.gc_index = kGcBitMask;
  r.pel_mask = 0xFF;
}

}  // namespace

void default_palette_256(uint8_t out[256][3]) {
  static const uint8_t ega16[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static const uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  static const uint8_t blocks[9][5] = {{63, 0, 16, 31, 47}, {63, 31, 39, 47, 55}, {63, 45, 49, 54, 58},
                                       {28, 0, 7, 14, 21},  {28, 14, 17, 21, 24}, {28, 20, 22, 24, 26},
                                       {16, 0, 4, 8, 12},   {16, 8, 10, 12, 14},  {16, 11, 12, 13, 15}};
  for (int i = 0; i < 16; ++i) std::memcpy(out[i], ega16[i], 3);
  for (int i = 0; i < 16; ++i) out[16 + i][0] = out[16 + i][1] = out[16 + i][2] = grey[i];
  int n = 32;
  for (const auto& b : blocks) {
    const uint8_t H = b[0], L = b[1], a = b[2], bb = b[3], c = b[4];
    // From blue through magenta, red, yellow, green and cyan back towards blue, in 24 steps
    // between L and H. Nine blocks fill entries 32 to 32 + 9 * 24 - 1 = 247.
    const uint8_t hues[24][3] = {{L, L, H}, {a, L, H}, {bb, L, H}, {c, L, H}, {H, L, H}, {H, L, c},
                                 {H, L, bb}, {H, L, a}, {H, L, L}, {H, a, L}, {H, bb, L}, {H, c, L},
                                 {H, H, L}, {c, H, L}, {bb, H, L}, {a, H, L}, {L, H, L}, {L, H, a},
                                 {L, H, bb}, {L, H, c}, {L, H, H}, {L, c, H}, {L, bb, H}, {L, a, H}};
    for (const auto& h : hues) std::memcpy(out[n++], h, 3);
  }
  for (; n < 256; ++n) out[n][0] = out[n][1] = out[n][2] = 0;
}

void default_palette_text(uint8_t out[256][3]) {
  for (int i = 0; i < 256; ++i) {
    if (i >= 64) {
      out[i][0] = out[i][1] = out[i][2] = 0;
      continue;
    }
    // Bits 2-0 are the two-thirds components R G B, bits 5-3 the one-third components r g b.
    out[i][0] = static_cast<uint8_t>(42 * ((i >> 2) & 1) + 21 * ((i >> 5) & 1));
    out[i][1] = static_cast<uint8_t>(42 * ((i >> 1) & 1) + 21 * ((i >> 4) & 1));
    out[i][2] = static_cast<uint8_t>(42 * (i & 1) + 21 * ((i >> 3) & 1));
  }
}

bool bios_set_mode(Vga& vga, uint8_t mode, Time now) {
  mode &= 0x7F;  // bit 7 would ask to keep display memory; both modes here clear it
  // Any other mode is refused before the adapter is touched.
  if (mode != 0x13 && mode != 0x03) return false;
  vga.catch_up(now);  // lines already scanned keep the old mode
  const ModeRegisters& m = mode == 0x13 ? kMode13 : kMode03;
  load_registers(vga.regs(), m);

  uint8_t pal[256][3];
  if (mode == 0x13) {
    default_palette_256(pal);
  } else {
    default_palette_text(pal);
  }
  VgaDac& dac = vga.dac();
  dac.set_pel_mask(0xFF);
  for (int i = 0; i < 256; ++i) dac.set_entry(static_cast<uint8_t>(i), pal[i][0], pal[i][1], pal[i][2]);
  dac.write_index(0);

  VgaMemory& mem = vga.memory();
  for (int p = 0; p < 4; ++p) std::memset(mem.plane(p), 0, kPlaneSize);
  if (mode == 0x03) {
    // Blank text screen (space, light grey on black) and the 8 x 16 character set in plane 2.
    for (uint32_t a = 0; a < 0x8000; a += 2) {
      mem.plane(0)[a] = 0x20;
      mem.plane(1)[a] = 0x07;
    }
    // Each character has a 32-byte slot in plane 2 but 16 bytes in the ROM: 41h is copied from
    // offset 1040 to 2080, and the rest of the slot stays zero from the clearing above.
    for (int ch = 0; ch < 256; ++ch) std::memcpy(mem.plane(2) + ch * 32, rom_font_8x16 + ch * 16, 16);
  }
  vga.registers_changed(now);
  return true;
}

const uint8_t* bios_rom_font(uint8_t selector) {
  switch (selector) {
    case 0x02: return rom_font_8x14;
    case 0x03: return rom_font_8x8;
    case 0x04: return rom_font_8x8 + 128 * 8;  // the upper half of the 8 x 8 set
    case 0x06: return rom_font_8x16;
    default: return nullptr;
  }
}

}  // namespace sim
