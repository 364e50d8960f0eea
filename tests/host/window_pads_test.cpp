// The host's game controllers as the window gives them to the game port: virtual controllers of
// SDL's, attached, moved, pressed and taken away, and what a program reads at 201h after that.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/host/window_pads.h"
#include "platform/sim/game_port.h"

namespace {

using sim::Time;
constexpr Time kUs = sim::kPicosPerMicro;

// The microsecond (after a fire at `at`) in which an axis's bit drops, or -1 if it does not
// within 2 ms: what a program counting reads of 201h sees, to a microsecond.
int drop_us(sim::GamePort& port, Time at, int axis) {
  port.fire(at);
  for (int us = 1; us <= 2000; ++us)
    if (!(port.read(at + us * kUs) & (1u << axis))) return us;
  return -1;
}

class WindowPads : public testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");  // the host's own devices stay out of it
    std::string error;
    ASSERT_TRUE(pads.open(error)) << error;
    take_events();
  }
  void TearDown() override {
    pads.close();
    SDL_Quit();
  }

  // A virtual controller with a standard layout; its joystick opened to drive it.
  SDL_Joystick* attach() {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    EXPECT_TRUE(SDL_JoystickIsVirtual(index));
    joysticks.push_back(j);
    return j;
  }
  void detach(SDL_Joystick* j) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    SDL_JoystickClose(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }

  // The events since the last call, as the window's loop takes them, applied to the port.
  void take_events() {
    SDL_JoystickUpdate();
    SDL_Event e;
    std::vector<host::PadInput> in;
    while (SDL_PollEvent(&e)) pads.take(e, in);
    now += 10'000 * kUs;
    for (const host::PadInput& p : in) host::apply_pad_input(port, now, p);
    now += 10'000 * kUs;
  }

  host::Pads pads;
  sim::GamePort port;
  Time now = 0;
  std::vector<SDL_Joystick*> joysticks;
};

TEST_F(WindowPads, LeftStickAndButtonsAreTheSticksOfTheGamePort) {
  EXPECT_EQ(drop_us(port, now, 0), -1) << "nothing plugged in before a controller comes";
  SDL_Joystick* first = attach();
  SDL_Joystick* second = attach();
  take_events();
  // At rest both sticks are in the middle: 24.2 us + 50 kOhm * 11 ns.
  for (int axis = 0; axis < 4; ++axis) EXPECT_EQ(drop_us(port, now, axis), 575) << "axis " << axis;
  EXPECT_EQ(port.read(now) & 0xF0, 0xF0) << "no button held";

  // Each side of each axis, the first controller's stick and the second's apart; the right
  // stick and the other buttons are not the game port's.
  struct Case {
    SDL_Joystick* pad;
    int sdl_axis;
    int16_t value;
    int port_axis;
    int us;
  } cases[] = {
      {first, SDL_CONTROLLER_AXIS_LEFTX, 32767, 0, 1125},   {first, SDL_CONTROLLER_AXIS_LEFTX, -32768, 0, 25},
      {first, SDL_CONTROLLER_AXIS_LEFTY, 16384, 1, 850},    {second, SDL_CONTROLLER_AXIS_LEFTX, -32768, 2, 25},
      {second, SDL_CONTROLLER_AXIS_LEFTY, 32767, 3, 1125},  {first, SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0, 25},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(c.pad, c.sdl_axis, c.value), 0) << SDL_GetError();
    take_events();
    EXPECT_EQ(drop_us(port, now, c.port_axis), c.us) << "SDL axis " << c.sdl_axis << " at " << c.value;
  }
  EXPECT_EQ(drop_us(port, now, 1), 850) << "the first stick's y kept";

  struct Press {
    SDL_Joystick* pad;
    int sdl_button;
    uint8_t bits;  // bits 4-7 of 201h after it, 0 for a button held
  } presses[] = {
      {first, SDL_CONTROLLER_BUTTON_A, 0xE0}, {second, SDL_CONTROLLER_BUTTON_B, 0x60},
      {first, SDL_CONTROLLER_BUTTON_X, 0x60}, {first, SDL_CONTROLLER_BUTTON_B, 0x40},
  };
  for (const Press& p : presses) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(p.pad, p.sdl_button, 1), 0) << SDL_GetError();
    take_events();
    EXPECT_EQ(port.read(now) & 0xF0, p.bits) << "SDL button " << p.sdl_button;
  }
  SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, 0);
  take_events();
  EXPECT_EQ(port.read(now) & 0xF0, 0x50) << "A let go";
}

TEST_F(WindowPads, AControllerTakenAwayUnplugsItsStickAndTheNextTakesItsPlace) {
  SDL_Joystick* first = attach();
  SDL_Joystick* second = attach();
  SDL_Joystick* third = attach();  // both sticks taken: it waits
  SDL_JoystickSetVirtualAxis(third, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  take_events();
  EXPECT_EQ(drop_us(port, now, 0), 575);
  detach(first);
  take_events();
  EXPECT_EQ(drop_us(port, now, 0), -1) << "the first stick pulled out";
  EXPECT_EQ(drop_us(port, now, 2), 575) << "the second stays";
  // A new controller is plugged into the free stick where it stands.
  SDL_Joystick* fourth = attach();
  SDL_JoystickSetVirtualAxis(fourth, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  take_events();
  EXPECT_EQ(drop_us(port, now, 0), 25);
  SDL_JoystickSetVirtualAxis(third, SDL_CONTROLLER_AXIS_LEFTX, 0);
  take_events();
  EXPECT_EQ(drop_us(port, now, 0), 25) << "the waiting controller is not a stick";
  (void)second;
}

}  // namespace
