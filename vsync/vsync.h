// The retrace timer: PIT channel 0 reprogrammed so that its interrupt arrives 100 ticks before
// every vertical retrace, and the mailbox through which page flips and palette loads reach it.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

// The single-slot mailbox between the library and the retrace interrupt.
struct VsyncRequests {
  volatile uint16_t flip_pending;   // 1 while a start address and panning request waits
  uint16_t start_low_word;          // 0Dh | start address low byte << 8, for one OUT to 3D4h
  uint16_t start_high_word;         // 0Ch | start address high byte << 8
  uint16_t pel_pan_word;            // 33h | panning value << 8, index then value to 3C0h
  uint16_t palette_start;           // first colour of the pending block
  volatile uint16_t palette_count;  // colours pending; written last by the producer, 0 = none
  uint8_t palette_data[768];        // red, green, blue of each pending colour
};

extern VsyncRequests vsync_requests;
extern volatile uint16_t vsync_installed;  // 1 while the handler is on interrupt 08h

// Published figures, read directly by callers.
extern int16_t retraces_per_second;        // 1193000 / ticks_per_retrace; 0 when the timer could not be installed
extern uint16_t ticks_per_retrace;         // timer ticks from one retrace start to the next; 0 when none was seen
extern volatile uint32_t retrace_count;    // interrupts since the last installation
extern volatile uint16_t retrace_timeouts; // interrupts in which the retrace never began (a broken display)

// The timer's own state.
struct HandlerStack {
  uint8_t bytes[256];    // the user routine's private stack
  uint16_t saved[2];     // the interrupted code's stack segment and pointer meanwhile
};
extern uint16_t timer_count;             // ticks_per_retrace - 100, programmed into channel 0
extern uint16_t tick_accumulator;        // running sum of ticks_per_retrace, modulo 65,536
extern void (*volatile user_handler)(void);
extern volatile uint16_t in_user_handler;
extern HandlerStack handler_stack;
extern int16_t retraces_since_flip;      // counts no further than retraces_per_flip
extern int16_t retraces_per_flip;
extern hw_isr previous_timer_handler;

constexpr uint16_t kRetraceLead = 100;            // ticks between the interrupt and the retrace
constexpr uint16_t kShortestRetracePeriod = 5000; // about 239 Hz: anything shorter is no display
constexpr uint16_t kLongestRetracePeriod = 40000; // about 30 Hz

uint16_t mx_measure_retrace_period(void);  // ticks between two retrace starts; 0 if none came within a second
void mx_vsync_install(int16_t retraces_per_flip);
void mx_vsync_remove(void);
void mx_vsync_set_user_handler(void (*routine)(void));
void vsync_interrupt_handler(void);
