// The mouse driver's services and its events: the library's routine, called by the driver (from
// its interrupt, interrupts disabled) at each motion, press and release, keeps the position and
// buttons and puts the presses and releases in a queue the program takes them from.
#include "display/display.h"
#include "display/display_state.h"
#include "mouse/mouse.h"
#include "mouse/mouse_cursor.h"

// Shared between the driver's interrupt and the program: the event routine advances tail, while
// mx_mouse_event advances head.
MouseState mouse_state;

namespace {

constexpr uint16_t kReset = 0x0000, kSetPosition = 0x0004, kHorizontalRange = 0x0007, kVerticalRange = 0x0008;
constexpr uint16_t kAllEvents = 0x7F;  // motion and each button's press and release

// The press and release bits of the driver's event mask, by button.
constexpr uint16_t kPressed[3] = {0x02, 0x08, 0x20};
constexpr uint16_t kReleased[3] = {0x04, 0x10, 0x40};
constexpr uint8_t kButton[3] = {MX_MOUSE_LEFT, MX_MOUSE_RIGHT, MX_MOUSE_MIDDLE};

// For services whose answer is not needed: the registers that come back are dropped, so the reset
// calls hw_mouse itself.
void driver(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  HwMouseRegisters r = {ax, bx, cx, dx, 0, 0};
  hw_mouse(&r);
}

// One slot stays empty so that head == tail can only mean an empty queue, which leaves room for 31
// waiting events. With head 0 and tail 31, next is 0, so the new event is dropped and counted in
// lost.
void queue(uint8_t what, uint8_t button, int16_t x, int16_t y) {
  MouseState& m = mouse_state;
  const uint8_t next = static_cast<uint8_t>((m.tail + 1) % MX_MOUSE_QUEUE);
  if (next == m.head) {
    m.lost = static_cast<uint16_t>(m.lost + 1);
    return;
  }
  m.queue[m.tail] = MouseEvent{what, button, x, y};
  m.tail = next;
}

}  // namespace

// One call can carry several events: a mask of 0x0A queues a left press, then a right press, both
// at the same position.
void mouse_event_routine(const HwMouseRegisters* e) {
  MouseState& m = mouse_state;
  const int16_t x = static_cast<int16_t>(e->cx), y = static_cast<int16_t>(e->dx);
  m.x = x;
  m.y = y;
  m.buttons = static_cast<uint8_t>(e->bx & 7);
  if (e->ax & 1) m.moves = static_cast<uint16_t>(m.moves + 1);
  for (int b = 0; b < 3; ++b) {
    if (e->ax & kPressed[b]) queue(MX_MOUSE_PRESSED, kButton[b], x, y);
    if (e->ax & kReleased[b]) queue(MX_MOUSE_RELEASED, kButton[b], x, y);
  }
}

uint16_t mx_mouse_install(void) {
  MouseState& m = mouse_state;
  if (m.installed) return 1;
  HwMouseRegisters r = {kReset, 0, 0, 0, 0, 0};
  hw_mouse(&r);
  if (r.ax != 0xFFFF) return 0;
  const DisplayState& d = display_state;
  // The driver may answer FFFFh for two buttons.
  m.buttons_count = static_cast<uint8_t>(r.bx == 0xFFFF ? 2 : r.bx);
  m.width = d.phys_width > 0 ? d.phys_width : 320;
  m.height = d.phys_height > 0 ? static_cast<int16_t>(d.phys_height) : 200;
  // Both ends of the range are inclusive, so a width of 320 gives 0 to 319.
  driver(kHorizontalRange, 0, 0, static_cast<uint16_t>(m.width - 1));
  driver(kVerticalRange, 0, 0, static_cast<uint16_t>(m.height - 1));
  m.x = static_cast<int16_t>(m.width / 2);
  m.y = static_cast<int16_t>(m.height / 2);
  m.buttons = 0;
  m.head = 0;
  m.tail = 0;
  m.lost = 0;
  driver(kSetPosition, 0, static_cast<uint16_t>(m.x), static_cast<uint16_t>(m.y));
  // Position and queue are set by now, so the first event finds them ready.
  hw_disable_interrupts();
  m.installed = 1;
  hw_mouse_set_routine(kAllEvents, mouse_event_routine);
  hw_enable_interrupts();
  return 1;
}

void mx_mouse_remove(void) {
  MouseState& m = mouse_state;
  if (!m.installed) return;
  // Done while the saved pixels are still marked as drawn; once installed is 0, draw_on draws no
  // cursor.
  mouse_cursor_take_off_all();
  hw_disable_interrupts();
  hw_mouse_set_routine(0, nullptr);
  m.installed = 0;
  hw_enable_interrupts();
}

uint16_t mx_mouse_event(MouseEvent* event) {
  MouseState& m = mouse_state;
  if (m.head == m.tail) return 0;
  *event = m.queue[m.head];
  // Moved only after the copy: until then the routine cannot reuse this slot.
  m.head = static_cast<uint8_t>((m.head + 1) % MX_MOUSE_QUEUE);
  return 1;
}

void mx_mouse_move_to(int16_t x, int16_t y) {
  MouseState& m = mouse_state;
  if (!m.installed) return;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (x >= m.width) x = static_cast<int16_t>(m.width - 1);
  if (y >= m.height) y = static_cast<int16_t>(m.height - 1);
  driver(kSetPosition, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
  // An event between the two stores would leave x from one position and y from another.
  hw_disable_interrupts();
  m.x = x;
  m.y = y;
  hw_enable_interrupts();
}
