#include "platform/hw.h"
#include "platform/ports.h"
#include "vsync/clock_hooks.h"
#include "vsync/mailbox.h"
#include "vsync/vsync.h"

volatile uint16_t vsync_installed;

int16_t retraces_per_second;
uint16_t ticks_per_retrace;
volatile uint32_t retrace_count;
volatile uint16_t retrace_timeouts;

uint16_t timer_count;
uint16_t tick_accumulator;
void (*volatile user_handler)(void);
volatile uint16_t in_user_handler;
HandlerStack handler_stack;
int16_t retraces_since_flip;
int16_t retraces_per_flip = 1;
hw_isr previous_timer_handler;
void (*volatile vsync_fade_routine)(void);
void (*volatile vsync_sound_routine)(void);

void mx_vsync_install(int16_t n) {
  retraces_per_flip = n == 0 ? 1 : n;
  retraces_since_flip = 0;
  if (vsync_installed == 1) return;  // a repeated installation changes only the flip rate

  uint16_t period = mx_measure_retrace_period();
  ticks_per_retrace = period;
  retrace_count = 0;
  if (period < kShortestRetracePeriod || period > kLongestRetracePeriod) {
    // No retrace seen within a second (0), or one no display could have: programming the timer
    // with it would divide by zero or flood the machine with interrupts. The timer stays off,
    // so flips and palette loads keep writing the adapter themselves.
    retraces_per_second = 0;
    return;
  }
  timer_count = static_cast<uint16_t>(period - kRetraceLead);
  retraces_per_second = static_cast<int16_t>(static_cast<int32_t>(1193000) / static_cast<int16_t>(period));

  hw_disable_interrupts();
  previous_timer_handler = hw_get_interrupt_vector(kTimerVector);
  vsync_installed = 1;
  hw_set_interrupt_vector(kTimerVector, vsync_interrupt_handler);
  vsync_clock_reload(timer_count);
  hw_enable_interrupts();
}

// Requests still in the mailbox were meant for the next retrace; with the handler gone they are
// written here, so that the display and the colour table end as the program asked.
static void apply_pending_requests(void) {
  if (vsync_requests.flip_pending) {
    mailbox_write_start_address();
    hw_in8(kInputStatus1);  // attribute flip-flop to the index state
    mailbox_write_panning();
  }
  mailbox_write_palette();
}

void mx_vsync_remove(void) {
  if (vsync_installed == 0) return;
  hw_disable_interrupts();
  hw_set_interrupt_vector(kTimerVector, previous_timer_handler);
  vsync_installed = 0;
  vsync_clock_reload(0);  // the standard 18.2 Hz
  apply_pending_requests();
  hw_enable_interrupts();
}

void mx_vsync_set_user_handler(void (*routine)(void)) {
  hw_disable_interrupts();
  user_handler = routine;
  hw_enable_interrupts();
}
