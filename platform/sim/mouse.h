// The mouse: a PS/2 mouse on the keyboard controller's auxiliary port, as its driver sees it.
// It sends what moved (in mickeys, its own counts: x to the right, y down) and which buttons are
// held as packets, each raising IRQ 12; the second interrupt controller is not modelled, so the
// request reaches the master on its cascade line, IRQ 2. A packet waits in the mouse until the
// driver has taken the one before, and follows it kPacketTime later at the soonest.
//
// Events come from the front ends (the window's mouse, the page's pointer, a script), now or at a
// later virtual time; they happen in the order of their times, and in the order given at the
// same time. Besides motion, an event may ask to bring the driver's pointer to a place (`to`):
// a script's convenience, which the driver turns into the motion it takes when the packet comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/sim/clock.h"

namespace sim {

struct MousePacket {
  int32_t dx = 0, dy = 0;  // mickeys
  uint8_t buttons = 0;     // held after it: bit 0 left, bit 1 right, bit 2 middle
  bool to = false;         // a place instead of motion: the driver moves its pointer to (x, y)
  int32_t x = 0, y = 0;
};

class Mouse {
 public:
  static constexpr Time kPacketTime = kPicosPerSecond / 1000;  // 1 ms: three bytes on the port
  static constexpr Time kNoEvent = ~0ULL;
  static constexpr uint8_t kLeft = 1, kRight = 2, kMiddle = 4;

  void reset();

  void move(Time at, int32_t dx, int32_t dy);
  void move_to(Time at, int32_t x, int32_t y);
  void button(Time at, uint8_t button, bool down);

  // The next moment a packet becomes ready; kNoEvent when none will.
  Time next_event() const;
  // Brings events up to `now`; true when a packet has become ready (IRQ 12).
  bool advance(Time now);
  // The driver's read of the packet ready: false when none is.
  bool take(MousePacket& p, Time now);

  uint8_t buttons() const { return buttons_; }        // as the last event left them
  size_t waiting() const { return packets_.size(); }  // packets not taken yet

 private:
  struct Event {
    Time at;
    uint64_t order;
    MousePacket packet;   // its motion or place; the buttons are filled in as it happens
    int8_t button = -1;   // a button event: which bit (0-2), else -1
    bool down = false;
  };
  void schedule(Event e);

  std::deque<Event> script_;        // by (at, order)
  uint64_t next_order_ = 0;
  std::deque<MousePacket> packets_; // made, waiting for the driver
  Time ready_at_ = 0;               // when the first waiting packet may raise its interrupt
  bool raised_ = false;             // its interrupt has been raised
  uint8_t buttons_ = 0;
};

}  // namespace sim
