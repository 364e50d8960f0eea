// The fine clock against the PC's other clocks, as a program sees them: the BIOS's ticks (18.2 a
// second) without the retrace timer, the retraces (70 a second in BIOS mode 13h) with it, and
// again without it after the removal; every reading at least the one before; and what a reading
// costs. Prints one line of figures for each, which run_dosbox.sh holds to their ranges for
// CLOCK.COM in DOSBox and for the same program on the virtual PC.
#include <stdint.h>
#include <stdio.h>

#include "mx.h"

namespace {

uint32_t readings, backwards, last;

uint32_t reading(void) {
  uint32_t us = mx_clock_us();
  ++readings;
  if (static_cast<uint32_t>(us - last) > 0x80000000u) ++backwards;  // negative, modulo 2^32
  last = us;
  return us;
}

// The microseconds of `events` steps of *counter from its first change on, the shortest and the
// longest step (a change of several steps counted as that many of its share); the clock is read
// all the while. An emulator that has fallen behind its host may give two steps at once.
struct Span {
  uint32_t total, shortest, longest;
};
Span time_changes(const volatile uint32_t* counter, uint32_t (*read_counter)(void), uint16_t events) {
  Span s = {0, 0xFFFFFFFFu, 0};
  uint32_t seen = read_counter ? read_counter() : *counter;
  uint32_t start = 0, previous = 0;
  bool started = false;
  for (uint32_t n = 0; n < events;) {
    uint32_t us = reading();
    uint32_t now = read_counter ? read_counter() : *counter;
    if (now == seen) continue;
    const uint32_t steps = now - seen;
    seen = now;
    if (started) {
      uint32_t step = (us - previous) / steps;
      if (step < s.shortest) s.shortest = step;
      if (step > s.longest) s.longest = step;
      n += steps;
    } else {
      start = us;
      started = true;
    }
    previous = us;
  }
  s.total = previous - start;
  return s;
}

void report(const char* what, uint16_t events, Span s) {
  printf("%s: %u in %lu us, from %lu to %lu us each\n", what, events, static_cast<unsigned long>(s.total),
         static_cast<unsigned long>(s.shortest), static_cast<unsigned long>(s.longest));
}

}  // namespace

int main(void) {
  mx_clock_start();
  last = mx_clock_us();
  report("bios ticks", 36, time_changes(nullptr, hw_bios_timer_ticks, 36));

  hw_bios_set_mode(0x13);
  for (int i = 0; i < 8; ++i) mx_wait_retrace();  // DOSBox takes new timings a frame or two late
  mx_vsync_install(1);
  report("retraces", 140, time_changes(&retrace_count, nullptr, 140));
  mx_vsync_remove();
  hw_bios_set_mode(0x03);
  report("bios ticks after", 18, time_changes(nullptr, hw_bios_timer_ticks, 18));

  uint32_t before = mx_clock_us();
  for (int i = 0; i < 1000; ++i) reading();
  uint32_t spent = mx_clock_us() - before;
  printf("a reading: %lu ns\n", static_cast<unsigned long>(spent));  // 1000 readings in us: ns each
  printf("readings: %lu, backwards: %lu\n", static_cast<unsigned long>(readings), static_cast<unsigned long>(backwards));
  return 0;
}
