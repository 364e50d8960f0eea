/*
 * Turns SDL controller events into PadInput records and applies such records to the game port.
 * Pads::take() keeps one slot per stick, matches events to slots by SDL's instance id and appends
 * what happened to the caller's list. apply_pad_input() later makes the port calls, with a time
 * the caller chooses. open() has to succeed before take() looks at an event.
 */
#include "platform/host/window_pads.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sim/game_port.h"

namespace host {

void apply_pad_input(sim::GamePort& port, sim::Time at, const PadInput& in) {
  switch (in.kind) {
    case PadInput::plug:
    case PadInput::unplug:
      port.plug(at, in.stick, in.kind == PadInput::plug);
      break;
    case PadInput::move:
      // The port numbers axes and buttons across both sticks: stick 1 has axes 2 and 3, and
      // buttons 2 and 3.
      port.move(at, 2 * in.stick, in.x);
      port.move(at, 2 * in.stick + 1, in.y);
      break;
    case PadInput::button:
      port.button(at, 2 * in.stick + in.ab, in.down);
      break;
  }
}

namespace {

// SDL's axis, -32768 to 32767, as the stick's -1 to 1.
double position(int16_t value) { return std::clamp(value / 32767.0, -1.0, 1.0); }

}  // namespace

bool Pads::open(std::string& error) {
  // SDL counts subsystem starts; closing first keeps this object at one start, which started_
  // matches with one quit.
  close();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error = SDL_GetError();
    return false;
  }
  started_ = true;
  return true;
}

void Pads::close() {
  // Controllers are closed while their subsystem still runs. No unplug records are produced here,
  // so the port is not told.
  for (Slot& s : slots_) {
    if (s.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(s.controller));
    s = Slot{};
  }
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

bool Pads::take(const SDL_Event& e, std::vector<PadInput>& out) {
  if (!started_) return false;
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // e.cdevice.which is the device index here, an instance id in the other events.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
    // One controller must not fill both slots when it is announced again.
    for (const Slot& s : slots_)
      if (s.controller && s.instance == id) return true;  // already taken
    for (int i = 0; i < 2; ++i) {
      Slot& s = slots_[i];
      if (s.controller) continue;
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return true;
      s.controller = c;
      s.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      // The plug record goes first, so the position and held buttons that follow reach a stick
      // already plugged in.
      out.push_back(PadInput{PadInput::plug, i});
      // Where it is now: an axis at rest sends nothing until it moves.
      s.x = position(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
      s.y = position(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
      if (s.x != 0 || s.y != 0) out.push_back(PadInput{PadInput::move, i, s.x, s.y});
      const SDL_GameControllerButton buttons[2] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B};
      for (int b = 0; b < 2; ++b)
        if (SDL_GameControllerGetButton(c, buttons[b])) out.push_back(PadInput{PadInput::button, i, 0, 0, b, true});
      return true;
    }
    return true;  // both sticks taken
  }
  if (e.type != SDL_CONTROLLERDEVICEREMOVED && e.type != SDL_CONTROLLERAXISMOTION &&
      e.type != SDL_CONTROLLERBUTTONDOWN && e.type != SDL_CONTROLLERBUTTONUP)
    return false;
  const SDL_JoystickID id = e.type == SDL_CONTROLLERAXISMOTION ? e.caxis.which
                            : e.type == SDL_CONTROLLERDEVICEREMOVED ? e.cdevice.which
                                                                    : e.cbutton.which;
  // An event from a controller in neither slot matches nothing here; it still counts as taken, but
  // adds no record.
  for (int i = 0; i < 2; ++i) {
    Slot& s = slots_[i];
    if (!s.controller || s.instance != id) continue;
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
      SDL_GameControllerClose(static_cast<SDL_GameController*>(s.controller));
      // Emptying the slot frees this stick number for a later controller, while the other
      // controller keeps its own.
      s = Slot{};
      out.push_back(PadInput{PadInput::unplug, i});
    } else if (e.type == SDL_CONTROLLERAXISMOTION) {
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) s.x = position(e.caxis.value);
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) s.y = position(e.caxis.value);
      else break;
      // An axis event carries one axis but a move record sets both, so the slot remembers the
      // other one's last position.
      out.push_back(PadInput{PadInput::move, i, s.x, s.y});
    } else {
      // Buttons other than A and B give -1 and no record.
      const int b = e.cbutton.button == SDL_CONTROLLER_BUTTON_A ? 0 : e.cbutton.button == SDL_CONTROLLER_BUTTON_B ? 1 : -1;
      if (b >= 0) out.push_back(PadInput{PadInput::button, i, 0, 0, b, e.type == SDL_CONTROLLERBUTTONDOWN});
    }
    break;
  }
  return true;
}

}  // namespace host
