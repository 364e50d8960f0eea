// The few BIOS services the system uses: video mode sets 13h and 03h with their standard
// register values and colour tables, the ROM fonts, the timer tick handler and the data area.
#pragma once

#include <cstdint>

#include "platform/sim/bios_keyboard.h"
#include "platform/sim/clock.h"

namespace sim {

class Vga;

// BIOS data area (segment 0040h), the bytes the model keeps.
struct BiosDataArea {
  uint8_t video_mode = 0x03;     // 0040:0049
  uint32_t timer_ticks = 0;      // 0040:006C, ticks since midnight
  uint8_t midnight = 0;          // 0040:0070, set when the tick count wraps at 24 hours
  BiosKeyboardState keyboard;    // 0040:0017, 0040:0018, 0040:0096: shift flags and the keyboard's state
};

constexpr uint32_t kTicksPerDay = 1'573'040;  // 1800B0h

// Default 256-colour table of mode 13h, 6-bit components.
void default_palette_256(uint8_t out[256][3]);
// The 64 colours of the text modes (rgbRGB), entries 64-255 black.
void default_palette_text(uint8_t out[256][3]);

// INT 10h AH=00h for modes 13h and 03h. Other modes are not modelled and leave the adapter alone.
bool bios_set_mode(Vga& vga, uint8_t mode, Time now);
const uint8_t* bios_rom_font(uint8_t selector);  // INT 10h AX=1130h, by BH; null for sets not held

}  // namespace sim
