/*
 * Keeps a script of timed mouse events and turns those that are due into packets for the driver.
 * Events enter the script through schedule, advance moves them to the packet queue and reports
 * when one may interrupt, and take removes it, which lets the next be raised.
 */
#include "platform/sim/mouse.h"

#include <algorithm>

namespace sim {

void Mouse::reset() { *this = Mouse(); }

void Mouse::schedule(Event e) {
  e.order = next_order_++;
  auto pos = std::upper_bound(script_.begin(), script_.end(), e,
                              [](const Event& a, const Event& b) { return a.at < b.at || (a.at == b.at && a.order < b.order); });
  script_.insert(pos, e);
}

void Mouse::move(Time at, int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  Event e{at, 0, {}, -1, false};
  e.packet.dx = dx;
  e.packet.dy = dy;
  schedule(e);
}

void Mouse::move_to(Time at, int32_t x, int32_t y) {
  Event e{at, 0, {}, -1, false};
  e.packet.to = true;
  e.packet.x = x;
  e.packet.y = y;
  schedule(e);
}

void Mouse::button(Time at, uint8_t button, bool down) {
  int8_t bit = button == kLeft ? 0 : button == kRight ? 1 : button == kMiddle ? 2 : -1;
  if (bit < 0) return;
  schedule(Event{at, 0, {}, bit, down});
}

Time Mouse::next_event() const {
  Time t = kNoEvent;
  if (!script_.empty()) t = script_.front().at;
  // Once raised, a packet gives no further time: the next one waits for take, which clears
  // raised_.
  if (!packets_.empty() && !raised_) t = std::min(t, ready_at_);
  return t;
}

bool Mouse::advance(Time now) {
  while (!script_.empty() && script_.front().at <= now) {
    Event e = script_.front();
    script_.pop_front();
    if (e.button >= 0) {
      const uint8_t bit = static_cast<uint8_t>(1u << e.button);
      const uint8_t after = e.down ? (buttons_ | bit) : (buttons_ & ~bit);
      if (after == buttons_) continue;  // already so: nothing to report
      buttons_ = after;
    }
    e.packet.buttons = buttons_;
    // Only a packet that finds the queue empty sets the time, and not before the gap after the
    // last take has passed: after a take at 4.5 ms, an event at 5 ms is ready at 5.5 ms.
    if (packets_.empty()) ready_at_ = std::max(ready_at_, e.at);
    packets_.push_back(e.packet);
  }
  if (!packets_.empty() && !raised_ && now >= ready_at_) {
    raised_ = true;
    return true;
  }
  return false;
}

bool Mouse::take(MousePacket& p, Time now) {
  if (packets_.empty()) return false;
  p = packets_.front();
  packets_.pop_front();
  raised_ = false;
  ready_at_ = now + kPacketTime;
  return true;
}

}  // namespace sim
