/*
 * Stick changes wait in a queue sorted by time, and stick state changes only when a fire or a read
 * applies those due by then. A fire fixes each idle axis's end time from its resistance, and a
 * read compares that end with its own time. Times passed to fire and read must not go backwards,
 * since applied events leave the queue.
 */
#include "platform/sim/game_port.h"

#include <algorithm>
#include <cmath>

namespace sim {

void GamePort::reset() { *this = GamePort(); }

void GamePort::schedule(const Event& e) {
  // upper_bound places an event after those of equal time, so a move given after a plug at the
  // same time is not recentred.
  auto pos = std::upper_bound(events_.begin(), events_.end(), e, [](const Event& a, const Event& b) { return a.at < b.at; });
  events_.insert(pos, e);
}

void GamePort::plug(Time at, int stick, bool in) {
  if (stick == 0 || stick == 1) schedule(Event{at, Event::plug, stick, in ? 1.0 : 0.0});
}

void GamePort::move(Time at, int axis, double position) {
  if (axis >= 0 && axis <= 3) schedule(Event{at, Event::move, axis, std::clamp(position, -1.0, 1.0)});
}

void GamePort::button(Time at, int button, bool down) {
  if (button >= 0 && button <= 3) schedule(Event{at, Event::button, button, down ? 1.0 : 0.0});
}

void GamePort::apply_until(Time now) {
  while (!events_.empty() && events_.front().at <= now) {
    const Event e = events_.front();
    events_.pop_front();
    if (e.kind == Event::plug) {
      plugged_[e.which] = e.value != 0;
      ohms_[2 * e.which] = ohms_[2 * e.which + 1] = kMaxOhms / 2;
      // For stick 1 the mask is 3 << 2 = 0Ch, buttons 2 and 3.
      buttons_ = static_cast<uint8_t>(buttons_ & ~(3u << (2 * e.which)));
    } else if (e.kind == Event::move) {
      // Position -0.5 gives 25000 ohms, hence 24.2 + 275 = 299.2 us of charging.
      ohms_[e.which] = static_cast<int>(std::lround((e.value + 1) / 2 * kMaxOhms));
    } else {
      const uint8_t bit = static_cast<uint8_t>(1u << e.which);
      buttons_ = static_cast<uint8_t>(e.value != 0 ? buttons_ | bit : buttons_ & ~bit);
    }
  }
}

void GamePort::fire(Time now) {
  apply_until(now);
  for (int i = 0; i < 4; ++i) {
    if (fired_[i] && plugged_[i / 2] && now < ends_[i]) continue;  // still charging: a fire restarts nothing
    fired_[i] = true;
    // The end is fixed here, so moving the stick mid-charge affects only the next fire.
    ends_[i] = now + axis_time(i);
  }
}

uint8_t GamePort::read(Time now) {
  if (!card_) return 0xFF;
  apply_until(now);
  uint8_t v = 0;
  for (int i = 0; i < 4; ++i)
    if (fired_[i] && (!plugged_[i / 2] || now < ends_[i])) v = static_cast<uint8_t>(v | (1u << i));
  for (int b = 0; b < 4; ++b)
    if (!(plugged_[b / 2] && (buttons_ & (1u << b)))) v = static_cast<uint8_t>(v | (0x10u << b));
  return v;
}

}  // namespace sim
