// IRQCOST CYCLES: what one timer interrupt costs the program, in timer ticks and in CPU cycles
// at DOSBox's `cycles=fixed CYCLES` (cycles a millisecond), on whichever form it is built for:
//   routine   IRQ 0 with a routine of the program on it (hw_set_interrupt_vector) that counts and
//             sends the end-of-interrupt: the platform's interrupt entry and exit around a call;
//   BIOS      IRQ 0 left to the BIOS's handler (in the 32-bit form reflected to real mode and
//             back, in the tiny model taken there directly).
// How: a loop counts its rounds between interrupts, with channel 0 at 65,536 ticks a period and
// then at 2,000; the rounds lost per interrupt, at the rate the two give, are its cost. The
// figures go to standard output; nothing is judged.
#include <stdint.h>
#include <stdio.h>

#include "platform/hw.h"
#include "platform/pit_load.h"
#include "platform/ports.h"
#ifdef MX_DOS32
#include "platform/dos32/real_mode.h"
#endif

namespace {

volatile uint32_t interrupts;

void count_and_end(void) {
  interrupts = interrupts + 1;
  hw_out8(kPicCommand, kPicEndOfInterrupt);
}

// The BIOS's tick count (0040:006Ch), which its timer handler advances once an interrupt.
uint32_t bios_ticks(void) {
#ifdef MX_DOS32
  return *reinterpret_cast<volatile uint32_t*>(const_cast<uint8_t*>(dos32_real_pointer(0x40, 0x6C)));
#else
  uint32_t t;
  asm volatile("pushw %%gs\n\tmovw %w1, %%gs\n\tmovl %%gs:0x6C, %0\n\tpopw %%gs" : "=r"(t) : "r"(0x40) : "memory");
  return t;
#endif
}

uint32_t routine_count(void) { return interrupts; }

// Rounds of the loop per period of `period` ticks (0: 65,536), over `periods` periods told by
// `source` changing.
uint32_t rounds_per_period(uint16_t period, uint32_t periods, uint32_t (*source)(void)) {
  hw_disable_interrupts();
  pit_load_channel0(period);
  hw_enable_interrupts();
  uint32_t last = source();
  while (source() == last) {
  }
  last = source();
  const uint32_t end = last + periods;
  uint32_t rounds = 0;
  for (;;) {
    uint32_t now = source();
    if (now == end) break;
    ++rounds;
    asm volatile("" : "+r"(rounds));
  }
  return rounds / periods;
}

// The cost of one interrupt in ticks: the loop's rounds per period at 65,536 ticks and at
// `fast` ticks, one interrupt in each period; the loop's rate r = (slow - fast_rounds) /
// (65536 - fast), and the fast period less its rounds' time is the interrupt's.
double cost_ticks(uint32_t slow, uint32_t fast_rounds, uint32_t fast) {
  if (slow <= fast_rounds) return 0;
  const double rate = static_cast<double>(slow - fast_rounds) / (65536.0 - fast);
  return fast - fast_rounds / rate;
}

void report(const char* what, double ticks, uint32_t cycles_per_ms) {
  printf("%s: %.2f ticks, %.0f cycles an interrupt\n", what, ticks, ticks * cycles_per_ms / 1193.182);
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t cycles_per_ms = 0;
  for (const char* p = argc > 1 ? argv[1] : ""; *p >= '0' && *p <= '9'; ++p) cycles_per_ms = cycles_per_ms * 10 + (*p - '0');
  if (cycles_per_ms == 0) {
    printf("usage: IRQCOST CYCLES   (DOSBox's fixed cycles a millisecond, e.g. 30000)\n");
    return 2;
  }
  constexpr uint16_t kFast = 2000;

  const uint32_t bios_slow = rounds_per_period(0, 3, bios_ticks);
  const uint32_t bios_fast = rounds_per_period(kFast, 60, bios_ticks);

  hw_disable_interrupts();
  hw_isr before = hw_get_interrupt_vector(kTimerVector);
  hw_set_interrupt_vector(kTimerVector, count_and_end);
  hw_enable_interrupts();
  const uint32_t routine_slow = rounds_per_period(0, 3, routine_count);
  const uint32_t routine_fast = rounds_per_period(kFast, 60, routine_count);
  hw_disable_interrupts();
  hw_set_interrupt_vector(kTimerVector, before);
  pit_load_channel0(0);
  hw_enable_interrupts();

  report("routine", cost_ticks(routine_slow, routine_fast, kFast), cycles_per_ms);
  report("BIOS", cost_ticks(bios_slow, bios_fast, kFast), cycles_per_ms);
  return 0;
}
