// The game port at 201h: two joysticks of two axes and two buttons each. A write to the port
// fires the four one-shots; each axis's bit (0 and 1 the first stick's x and y, 2 and 3 the
// second's) then reads 1 for 24.2 us plus 11 ns an ohm of the stick's potentiometer (0 to 100
// kOhm: 24.2 us to 1.12 ms), as the card's timer charges through it, and 0 after. An axis with
// no stick plugged in never charges: its bit stays 1 once fired, which is how a program tells
// that there is no joystick. The buttons are bits 4 and 5 (the first stick's) and 6 and 7, 0
// while held. With no card at all nothing decodes the port and it reads FFh.
//
// Sticks are plugged in, moved and pressed by the front ends (a script), now or at a later
// virtual time; a read or a fire sees what happened up to it.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/sim/clock.h"

namespace sim {

class GamePort {
 public:
  static constexpr Time kBaseTime = 24'200'000;  // 24.2 us at 0 ohm
  static constexpr Time kPerOhm = 11'000;        // 11 ns an ohm
  static constexpr int kMaxOhms = 100'000;

  void reset();

  // Whether there is a game port card (true at reset).
  void set_card(bool present) { card_ = present; }
  bool card() const { return card_; }

  // Stick 0 or 1 plugged in (or out) from `at` on, its axes in the middle, no button held.
  void plug(Time at, int stick, bool in);
  // An axis (0 to 3) at `position`, -1 (left or up) to 1 (right or down), from `at` on.
  void move(Time at, int axis, double position);
  // A button (0 to 3: the first stick's two, then the second's) down or up from `at` on.
  void button(Time at, int button, bool down);

  // A write to 201h at `now`: the one-shots that are not still charging fire.
  void fire(Time now);
  // A read of 201h at `now`.
  uint8_t read(Time now);

  // The time an axis's bit stays 1 after a fire, as its stick is now.
  Time axis_time(int axis) const { return kBaseTime + static_cast<Time>(ohms_[axis]) * kPerOhm; }

 private:
  struct Event {
    Time at;
    enum Kind { plug, move, button } kind;
    int which;
    double value;  // plug: 1 in, 0 out; move: the position; button: 1 down, 0 up
  };
  void schedule(const Event& e);
  void apply_until(Time now);

  std::deque<Event> events_;  // by time, in the order given at one time
  bool card_ = true;
  bool plugged_[2] = {false, false};
  int ohms_[4] = {kMaxOhms / 2, kMaxOhms / 2, kMaxOhms / 2, kMaxOhms / 2};
  uint8_t buttons_ = 0;  // a bit per button held
  bool fired_[4] = {false, false, false, false};
  Time ends_[4] = {0, 0, 0, 0};  // when each axis's bit drops, since its last fire
};

}  // namespace sim
