// The host's game controllers (SDL's game controller API) as the game port's two sticks: the
// first two controllers, in the order they came, each plugged in while it is there; its left
// stick is the stick's axes and its A and B buttons the stick's two buttons. A controller that
// comes while both sticks are taken waits for one to go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/clock.h"

union SDL_Event;

namespace sim {
class GamePort;
}

namespace host {

// What a controller did, for the game port's stick 0 or 1.
struct PadInput {
  enum Kind { plug, unplug, move, button } kind;
  int stick = 0;
  double x = 0, y = 0;  // move: -1 (left, up) to 1 (right, down)
  int ab = 0;           // button: 0 (A) or 1 (B)
  bool down = false;
};

// The game port as the pad says: the same calls the --joystick script and the page make.
void apply_pad_input(sim::GamePort& port, sim::Time at, const PadInput& in);

class Pads {
 public:
  Pads() = default;
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;
  ~Pads() { close(); }

  // SDL's game controller subsystem; the controllers already there come as added events.
  // False, with SDL's reason, when it cannot start (the window works without it).
  bool open(std::string& error);
  void close();
  // The pad input of an SDL event, if it is a controller's; true when it was.
  bool take(const SDL_Event& e, std::vector<PadInput>& out);

 private:
  struct Slot {
    void* controller = nullptr;  // SDL_GameController
    int32_t instance = -1;
    double x = 0, y = 0;
  };
  Slot slots_[2];
  bool started_ = false;
};

}  // namespace host
