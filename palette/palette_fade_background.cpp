#include "palette/background_fade.h"
#include "platform/hw.h"
#include "platform/ports.h"
#include "vsync/mailbox.h"
#include "vsync/vsync.h"

// A fade run by the retrace timer: the interrupt calls fade_step once a retrace, after the
// mailbox's palette block is in, while the vertical retrace has begun; each call writes the
// colours of its step that changed straight to the DAC, then computes the next step, so that the
// writes come early in the blanking. Step s of R is
// from + (to - from) * s / R rounded to the nearest level, kept as a whole part and a remainder
// so that a step costs an addition a component and no division.

BackgroundFade background_fade;

namespace {

constexpr uint16_t kColours = 256;
uint8_t fade_from[3 * kColours];
uint8_t fade_level[3 * kColours];     // the colours of the step shown last: the whole part
uint16_t fade_rest[3 * kColours];     // and the remainder, 0 <= rest < steps

inline uint8_t to_component(const uint8_t* to, uint16_t i) { return to != nullptr ? to[i] : 0; }

// The next step's colours into fade_level, and the span of those that changed (lo < 0: none).
void compute_step(BackgroundFade& f) {
  const uint16_t steps = f.steps, n = static_cast<uint16_t>(3 * f.count);
  int16_t lo = -1, hi = -1;
  for (uint16_t i = 0; i < n; ++i) {
    // N = from * R + (to - from) * s + R / 2 grows by (to - from) a step; level = N div R.
    int32_t rest = static_cast<int32_t>(fade_rest[i]) + (to_component(f.to, i) - fade_from[i]);
    uint8_t level = fade_level[i];
    while (rest >= steps) {
      rest -= steps;
      ++level;
    }
    while (rest < 0) {
      rest += steps;
      --level;
    }
    fade_rest[i] = static_cast<uint16_t>(rest);
    if (level != fade_level[i]) {
      fade_level[i] = level;
      const int16_t colour = static_cast<int16_t>(i / 3);
      if (lo < 0) lo = colour;
      hi = colour;
    }
  }
  f.lo = lo;
  f.hi = hi;
}

// From the retrace interrupt (interrupts disabled, the vertical retrace begun): the step computed
// the retrace before goes to the DAC at once, then the next one is computed for the next retrace.
void fade_step(void) {
  BackgroundFade& f = background_fade;
  if (f.running == 0) return;
  if (f.lo >= 0) {
    hw_out8(kDacWriteIndex, static_cast<uint8_t>(f.first_index + f.lo));
    hw_out8_block(kDacData, fade_level + 3 * f.lo, static_cast<uint16_t>(3 * (f.hi - f.lo + 1)));
  }
  f.step = static_cast<uint16_t>(f.step + 1);
  if (f.step == f.steps) {
    f.running = 0;
    vsync_fade_routine = nullptr;
    return;
  }
  compute_step(f);
}

}  // namespace

void mx_fade_start(const uint8_t* from, const uint8_t* to, uint16_t count, uint16_t first_index, uint16_t retraces) {
  mx_fade_stop();
  if (count > kColours) count = kColours;
  if (count == 0) return;
  if (vsync_installed != 1) {  // no retrace interrupt to run it: the fade runs here, to its end
    if (from == nullptr) {
      mx_get_palette_raw(fade_from, count, first_index);
      from = fade_from;
    }
    mx_cross_fade(from, to, count, first_index, retraces);
    return;
  }
  if (from == nullptr) {
    mailbox_wait_palette_taken();  // a block still waiting belongs to what the DAC is about to show
    mx_get_palette_raw(fade_from, count, first_index);
  } else {
    for (uint16_t i = 0; i < 3 * count; ++i) fade_from[i] = from[i];
  }
  const uint16_t steps = retraces == 0 ? 1 : retraces;
  for (uint16_t i = 0; i < 3 * count; ++i) {
    // Step 0: N = from * R + R / 2, so level = from and rest = R / 2.
    fade_level[i] = fade_from[i];
    fade_rest[i] = static_cast<uint16_t>(steps / 2);
  }
  BackgroundFade& f = background_fade;
  f.to = to;
  f.count = count;
  f.first_index = first_index;
  f.steps = steps;
  f.step = 0;
  compute_step(f);
  f.lo = 0;  // the first step sends every colour: the DAC may hold anything
  f.hi = static_cast<int16_t>(count - 1);
  hw_disable_interrupts();
  f.running = 1;
  vsync_fade_routine = fade_step;
  hw_enable_interrupts();
}

uint16_t mx_fade_done(void) { return background_fade.running == 0 ? 1 : 0; }

void mx_fade_wait(void) {
  while (background_fade.running != 0 && vsync_installed == 1) hw_pause();
}

void mx_fade_stop(void) {
  hw_disable_interrupts();
  background_fade.running = 0;
  vsync_fade_routine = nullptr;
  hw_enable_interrupts();
}
