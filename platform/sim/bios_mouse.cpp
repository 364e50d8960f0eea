/*
 * Keeps a mouse driver's state and answers calls on it through register values. packet() turns
 * motion counts into a clamped pointer position, notes button changes and returns the event bits;
 * call() reads or changes that same state. Motion counts and press and release tallies build up
 * until a call reads them, which zeroes them.
 */
#include "platform/sim/bios_mouse.h"

#include <algorithm>

namespace sim {

namespace {

uint16_t word(int32_t v) { return static_cast<uint16_t>(static_cast<int16_t>(v)); }
int32_t signed_word(uint16_t v) { return static_cast<int16_t>(v); }

// The press and release bits of the routine's event mask, by button.
constexpr uint16_t kPressed[3] = {0x02, 0x08, 0x20};
constexpr uint16_t kReleased[3] = {0x04, 0x10, 0x40};
constexpr uint16_t kMoved = 0x01;

}  // namespace

// All but these two members go back to their defaults. Were the held buttons lost, the next packet
// would report them as fresh presses.
void MouseDriver::reset() {
  const bool was_loaded = loaded;
  const uint8_t held = buttons;
  *this = MouseDriver();
  loaded = was_loaded;
  buttons = held;  // the buttons held stay held
}

void MouseDriver::call(HwMouseRegisters& r) {
  if (!loaded) return;  // the vector leads nowhere: the registers come back as they went
  auto clamp = [this]() {
    x = std::clamp(x, min_x, max_x);
    y = std::clamp(y, min_y, max_y);
  };
  switch (r.ax) {
    case 0x0000:  // reset, and whether there is a mouse
    case 0x0021:  // the same without the hardware
      reset();
      r.ax = 0xFFFF;
      r.bx = 3;
      break;
    case 0x0001:
      // Showing never raises the count above 0, so extra shows don't pile up, while two hides from
      // 0 need two shows.
      if (cursor < 0) ++cursor;
      break;
    case 0x0002:
      --cursor;
      break;
    case 0x0003:
      r.bx = buttons;
      r.cx = word(x);
      r.dx = word(y);
      break;
    case 0x0004:
      x = signed_word(r.cx);
      y = signed_word(r.dx);
      clamp();
      rest_x = rest_y = 0;
      break;
    case 0x0005:
    case 0x0006: {
      const uint16_t b = r.bx < 3 ? r.bx : 0;
      const bool press = r.ax == 0x0005;
      r.ax = buttons;
      r.bx = press ? presses[b] : releases[b];
      r.cx = word(press ? press_x[b] : release_x[b]);
      r.dx = word(press ? press_y[b] : release_y[b]);
      (press ? presses[b] : releases[b]) = 0;
      break;
    }
    case 0x0007:
    case 0x0008: {
      int32_t lo = signed_word(r.cx), hi = signed_word(r.dx);
      // std::clamp needs a low limit no higher than the high one, so limits given in reverse are
      // exchanged.
      if (lo > hi) std::swap(lo, hi);
      (r.ax == 0x0007 ? min_x : min_y) = lo;
      (r.ax == 0x0007 ? max_x : max_y) = hi;
      clamp();
      break;
    }
    case 0x000B:
      r.cx = word(counter_x);
      r.dx = word(counter_y);
      counter_x = counter_y = 0;
      break;
    case 0x000F:
      // packet() divides by the ratios, so zero and negative ones become 1.
      ratio_x = std::max<int32_t>(1, signed_word(r.cx));
      ratio_y = std::max<int32_t>(1, signed_word(r.dx));
      break;
    default:
      break;
  }
}

uint16_t MouseDriver::packet(const MousePacket& p, HwMouseRegisters& event) {
  int32_t dx = p.dx, dy = p.dy;
  if (p.to) {
    // The motion that brings the pointer to the place asked for.
    dx = (std::clamp(p.x, min_x, max_x) - x) * ratio_x / 8;
    dy = (std::clamp(p.y, min_y, max_y) - y) * ratio_y / 8;
  }
  uint16_t events = 0;
  if (dx != 0 || dy != 0) {
    counter_x += dx;
    counter_y += dy;
    // The ratio is counts per 8 pixels, and the remainder carries over: at ratio 16, 3 counts give
    // 24, one pixel with 8 left; 3 more give 32, two pixels with none left.
    rest_x += dx * 8;
    rest_y += dy * 8;
    const int32_t px = rest_x / ratio_x, py = rest_y / ratio_y;  // toward 0: the rest keeps its sign
    rest_x -= px * ratio_x;
    rest_y -= py * ratio_y;
    const int32_t ox = x, oy = y;
    x = std::clamp(x + px, min_x, max_x);
    y = std::clamp(y + py, min_y, max_y);
    // Rounding can fall short: at ratio 12, 5 pixels become 7 counts, which convert back to 4
    // pixels, so the exact place is set here.
    if (p.to) {
      x = std::clamp(p.x, min_x, max_x);
      y = std::clamp(p.y, min_y, max_y);
      rest_x = rest_y = 0;
    }
    if (x != ox || y != oy || dx != 0 || dy != 0) events |= kMoved;
  }
  // Done after the motion, so that a press or release is recorded at the new position.
  for (int b = 0; b < 3; ++b) {
    const uint8_t bit = static_cast<uint8_t>(1u << b);
    if ((p.buttons & bit) && !(buttons & bit)) {
      events |= kPressed[b];
      ++presses[b];
      press_x[b] = x;
      press_y[b] = y;
    } else if (!(p.buttons & bit) && (buttons & bit)) {
      events |= kReleased[b];
      ++releases[b];
      release_x[b] = x;
      release_y[b] = y;
    }
  }
  buttons = p.buttons;
  event.ax = events;
  event.bx = buttons;
  event.cx = word(x);
  event.dx = word(y);
  event.si = word(dx);
  event.di = word(dy);
  return events;
}

}  // namespace sim
