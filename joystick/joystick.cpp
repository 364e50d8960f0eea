// The game port read by counting: fire, then read 201h until the axes' bits drop.
#include "joystick/joystick.h"

#include "platform/hw.h"

JoystickState joystick_state;

namespace {

constexpr uint16_t kGamePort = 0x201;
constexpr uint16_t kMaxLimit = 65535;

// The buttons of a read of the port: bits 4 to 7, 0 while held.
uint8_t buttons_of(uint8_t v) { return static_cast<uint8_t>(~v >> 4 & 0x0F); }

}  // namespace

uint16_t mx_joystick_find(void) {
  JoystickState& j = joystick_state;
  // From one BIOS tick's start to the next: the axes that drop, and the reads in a tick.
  uint32_t start = hw_bios_timer_ticks();
  while (hw_bios_timer_ticks() == start) {
  }
  start = hw_bios_timer_ticks();
  hw_out8(kGamePort, 0);
  uint8_t dropped = 0;
  uint32_t reads = 0;
  for (;;) {
    const uint8_t v = hw_in8(kGamePort);
    dropped = static_cast<uint8_t>(dropped | (~v & 0x0F));
    ++reads;
    if ((reads & 255) == 0 && hw_bios_timer_ticks() != start) break;
  }
  j.reads_per_tick = reads;
  const uint32_t limit = reads * 3 / 55;  // 3 ms of reads, past the slowest axis's 1.12 ms
  j.limit = static_cast<uint16_t>(limit > kMaxLimit ? kMaxLimit : limit < 64 ? 64 : limit);
  // A stick's two axes drop together or not at all.
  j.axes = static_cast<uint8_t>(((dropped & MX_JOYSTICK_FIRST) == MX_JOYSTICK_FIRST ? MX_JOYSTICK_FIRST : 0) |
                                ((dropped & MX_JOYSTICK_SECOND) == MX_JOYSTICK_SECOND ? MX_JOYSTICK_SECOND : 0));
  return j.axes;
}

uint16_t mx_joystick_read(JoystickReading* r) {
  const JoystickState& j = joystick_state;
  for (int i = 0; i < MX_JOYSTICK_AXES; ++i) r->count[i] = 0;
  r->axes = 0;
  uint8_t v = hw_in8(kGamePort);
  if (j.axes != 0) {
    hw_out8(kGamePort, 0);
    uint8_t pending = j.axes;
    for (uint16_t n = 1; pending != 0 && n < j.limit; ++n) {
      v = hw_in8(kGamePort);
      const uint8_t dropped = static_cast<uint8_t>(pending & ~v);
      if (dropped == 0) continue;
      for (int i = 0; i < MX_JOYSTICK_AXES; ++i)
        if (dropped & (1u << i)) r->count[i] = n;
      r->axes = static_cast<uint8_t>(r->axes | dropped);
      pending = static_cast<uint8_t>(pending & ~dropped);
    }
  }
  r->buttons = buttons_of(v);
  return r->axes;
}

void mx_joystick_centre(JoystickCalibration* c, const JoystickReading* r) {
  for (int i = 0; i < MX_JOYSTICK_AXES; ++i) c->low[i] = c->centre[i] = c->high[i] = r->count[i];
}

void mx_joystick_extend(JoystickCalibration* c, const JoystickReading* r) {
  for (int i = 0; i < MX_JOYSTICK_AXES; ++i) {
    if (!(r->axes & (1u << i))) continue;
    if (r->count[i] < c->low[i]) c->low[i] = r->count[i];
    if (r->count[i] > c->high[i]) c->high[i] = r->count[i];
  }
}

int16_t mx_joystick_axis(const JoystickCalibration* c, const JoystickReading* r, uint16_t axis) {
  if (axis >= MX_JOYSTICK_AXES || !(r->axes & (1u << axis))) return 0;
  const int32_t n = r->count[axis], centre = c->centre[axis];
  int32_t span = n < centre ? centre - c->low[axis] : c->high[axis] - centre;
  // A side not yet moved along has seen only the counts' noise (an interrupt during a reading):
  // it counts as half the centre's count at the least, so that the noise stays small.
  if (span < centre / 2) span = centre / 2;
  if (span <= 0) return 0;
  int32_t v = (n - centre) * 100 / span;
  if (v > 100) v = 100;
  if (v < -100) v = -100;
  return static_cast<int16_t>(v);
}
