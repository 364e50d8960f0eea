#include "display/status_poll.h"
#include "palette/palette.h"
#include "platform/hw.h"
#include "platform/ports.h"
#include "vsync/mailbox.h"
#include "vsync/vsync.h"

namespace {

constexpr uint16_t kTableColours = 256;

// The colours a fade starts from when they come from the DAC, and the colours of its last step.
uint8_t fade_start[3 * kTableColours];
uint8_t fade_shown[3 * kTableColours];

// Byte i of colour table t, a null table being black.
inline uint8_t component(const uint8_t* t, uint16_t i) { return t != nullptr ? t[i] : 0; }

// from + (to - from) * step / steps, rounded to the nearest level.
inline uint8_t blend(uint8_t from, uint8_t to, uint32_t step, uint32_t steps) {
  return static_cast<uint8_t>((from * (steps - step) + to * step + steps / 2) / steps);
}

// The retraces the fade has to wait for: counted by the retrace interrupt while it runs, found
// by polling otherwise.
struct RetraceClock {
  bool deferred;
  uint32_t start;
};

RetraceClock clock_start(void) { return RetraceClock{vsync_installed == 1, retrace_count}; }

// The colours of one step that differ from what the DAC shows: which ones (a bit each), and
// their span.
uint8_t fade_changed[kTableColours / 8];

inline bool changed_colour(int16_t k) { return (fade_changed[k >> 3] >> (k & 7)) & 1; }

struct Changes {
  int16_t lo, hi;  // first and last changed colour; lo < 0: none
};

// Posted: the mailbox holds one block a retrace, so the span from the first changed colour to
// the last goes. Step s must reach the DAC in retrace s after the start: the block of step s - 1
// has been taken by the interrupt of retrace s - 1 once the count reaches it, and the interrupt
// takes this one at retrace s. Direct: at the start of the next retrace, each run of changed
// colours behind its own index write; a whole table (769 port writes) goes out within the
// vertical blanking of every mode.
void show_step(const RetraceClock& c, uint16_t s, const Changes& ch, uint16_t first_index) {
  if (c.deferred) {
    // A step that changes nothing still takes its retrace.
    const uint32_t due = ch.lo >= 0 ? c.start + s - 1 : c.start + s;
    while (static_cast<int32_t>(retrace_count - due) < 0 && vsync_installed == 1) hw_pause();
    if (ch.lo >= 0)
      mx_put_palette_raw(fade_shown + 3 * ch.lo, static_cast<uint16_t>(ch.hi - ch.lo + 1), static_cast<uint16_t>(first_index + ch.lo));
    return;
  }
  wait_retrace_start();
  for (int16_t k = ch.lo; k >= 0 && k <= ch.hi;) {
    if (!changed_colour(k)) {
      ++k;
      continue;
    }
    int16_t end = k;
    while (end < ch.hi && changed_colour(static_cast<int16_t>(end + 1))) ++end;
    hw_out8(kDacWriteIndex, static_cast<uint8_t>(first_index + k));
    hw_out8_block(kDacData, fade_shown + 3 * k, static_cast<uint16_t>(3 * (end - k + 1)));
    k = static_cast<int16_t>(end + 1);
  }
}

// Fades `count` colours from first_index on from `from` to `to` (null: black) over `retraces`
// retraces. With `shown` the DAC holds `from` already, so a step sends only what changed.
void fade(const uint8_t* from, const uint8_t* to, uint16_t count, uint16_t first_index, uint16_t retraces, bool shown) {
  if (count > kTableColours) count = kTableColours;
  if (count == 0) return;
  const uint16_t steps = retraces == 0 ? 1 : retraces;
  for (uint16_t i = 0; i < 3 * count; ++i) fade_shown[i] = component(from, i);
  RetraceClock clock = clock_start();
  for (uint16_t s = 1; s <= steps; ++s) {
    // This step's colours, and which of them differ from what the DAC shows (all of them at the
    // first step when the DAC may hold anything).
    const bool all = !shown && s == 1;
    Changes ch = {all ? static_cast<int16_t>(0) : static_cast<int16_t>(-1), all ? static_cast<int16_t>(count - 1) : static_cast<int16_t>(-1)};
    for (uint16_t k = 0; k < count; ++k) {
      bool changed = all;
      for (uint16_t c = 3 * k; c < 3 * k + 3; ++c) {
        const uint8_t v = blend(component(from, c), component(to, c), s, steps);
        changed = changed || v != fade_shown[c];
        fade_shown[c] = v;
      }
      const uint8_t bit = static_cast<uint8_t>(1u << (k & 7));
      fade_changed[k >> 3] = static_cast<uint8_t>(changed ? fade_changed[k >> 3] | bit : fade_changed[k >> 3] & ~bit);
      if (changed && ch.lo < 0) ch.lo = static_cast<int16_t>(k);
      if (changed && static_cast<int16_t>(k) > ch.hi) ch.hi = static_cast<int16_t>(k);
    }
    show_step(clock, s, ch, first_index);
  }
  // Returns once the last block is in the DAC.
  if (clock.deferred && vsync_installed == 1) mailbox_wait_palette_taken();
}

}  // namespace

void mx_blend_palette(const uint8_t* from, const uint8_t* to, uint8_t* out, uint16_t count, uint16_t step, uint16_t steps) {
  if (steps == 0 || step > steps) step = steps = 1;
  const uint32_t bytes = 3u * count;
  for (uint32_t i = 0; i < bytes; ++i) out[i] = blend(component(from, static_cast<uint16_t>(i)), component(to, static_cast<uint16_t>(i)), step, steps);
}

void mx_fade_palette(const uint8_t* target, uint16_t count, uint16_t first_index, uint16_t retraces) {
  if (count > kTableColours) count = kTableColours;
  if (count == 0) return;
  // A block still waiting for the interrupt belongs to what the DAC is about to show.
  if (vsync_installed == 1) mailbox_wait_palette_taken();
  mx_get_palette_raw(fade_start, count, first_index);
  fade(fade_start, target, count, first_index, retraces, true);
}

void mx_fade_to_black(uint16_t count, uint16_t first_index, uint16_t retraces) {
  mx_fade_palette(nullptr, count, first_index, retraces);
}

void mx_fade_from_black(const uint8_t* target, uint16_t count, uint16_t first_index, uint16_t retraces) {
  fade(nullptr, target, count, first_index, retraces, false);
}

void mx_cross_fade(const uint8_t* from, const uint8_t* to, uint16_t count, uint16_t first_index, uint16_t retraces) {
  fade(from, to, count, first_index, retraces, false);
}
