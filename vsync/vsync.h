// The retrace timer: PIT channel 0 reprogrammed so that its interrupt arrives 100 ticks before
// every vertical retrace, and the mailbox through which page flips and palette loads reach it.
// A timer tick is one period of the PIT's 1,193,182 Hz input clock.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

#ifdef __cplusplus
extern "C" {
#endif

// The single-slot mailbox between the library and the retrace interrupt. The page flip, the
// start-address change, the split screen and the palette loads post here while the timer is
// installed; a mode set empties it.
typedef struct VsyncRequests {
  volatile uint16_t flip_pending;   // 1 while a start address and panning request waits
  uint16_t start_low_word;          // 0Dh | start address low byte << 8, for one OUT to 3D4h
  uint16_t start_high_word;         // 0Ch | start address high byte << 8
  uint16_t pel_pan_word;            // 33h | panning value << 8, index then value to 3C0h
  uint16_t palette_start;           // first colour of the pending block
  volatile uint16_t palette_count;  // colours pending; written last by the producer, 0 = none
  uint8_t palette_data[768];        // red, green, blue of each pending colour
} VsyncRequests;

extern VsyncRequests vsync_requests;
extern volatile uint16_t vsync_installed;  // 1 while the handler is on interrupt 08h

// Published figures, read directly by callers. They keep their values after removal.
extern int16_t retraces_per_second;        // 1193000 / ticks_per_retrace; 0 when the timer could not be installed
extern uint16_t ticks_per_retrace;         // timer ticks from one retrace start to the next; 0 when none was seen
extern volatile uint32_t retrace_count;    // interrupts since the last installation
extern volatile uint16_t retrace_timeouts; // interrupts in which the retrace never began (a broken display)

// The timer's own state, published for inspection.
typedef struct HandlerStack {
  uint8_t bytes[256];    // the user routine's private stack
  uint16_t saved[2];     // the interrupted code's stack segment and pointer meanwhile
} HandlerStack;
extern uint16_t timer_count;             // ticks_per_retrace - 100, programmed into channel 0
extern uint16_t tick_accumulator;        // running sum of ticks_per_retrace, modulo 65,536
extern void (*volatile user_handler)(void);
extern volatile uint16_t in_user_handler;
extern HandlerStack handler_stack;
extern int16_t retraces_since_flip;      // counts no further than retraces_per_flip
extern int16_t retraces_per_flip;
extern hw_isr previous_timer_handler;
// The library's own routine for each retrace (the background fade of palette/), called with
// interrupts disabled after the pending palette block and before the user routine; null: none.
extern void (*volatile vsync_fade_routine)(void);
// The library's routine for each retrace that plays notes in the background (sound/), called
// with interrupts disabled after the fade's step; null: none.
extern void (*volatile vsync_sound_routine)(void);

enum {
  kRetraceLead = 100,             // ticks between the interrupt and the retrace
  kShortestRetracePeriod = 5000,  // about 239 Hz: anything shorter is no display
  kLongestRetracePeriod = 40000   // about 30 Hz
};

// Measures the mode in force: timer ticks between two consecutive retrace starts, with channel
// 0 left at the standard rate (mode 2, count 65,536). 0 when no retrace came within a second.
uint16_t mx_measure_retrace_period(void);

// Installs the retrace timer: measures the period of the mode in force (so set the mode first,
// and install again after changing to a mode of another refresh rate), sets ticks_per_retrace,
// retraces_per_second and retrace_count 0, hooks interrupt 08h and programs channel 0 to
// interrupt 100 ticks before every retrace. From then on flips, start-address changes, the
// split screen and palette loads are applied by the interrupt at the next retrace, a flip no
// sooner than `retraces_per_flip` retraces after the previous one (0 counts as 1). The previous
// timer handler keeps its average rate. A period outside 5,000 to 40,000 ticks (no retrace, or
// no display could have it) installs nothing: vsync_installed and retraces_per_second stay 0.
// Called again while installed, it only sets retraces_per_flip.
void mx_vsync_install(int16_t retraces_per_flip);

// Gives interrupt 08h back and channel 0 its standard rate (mode 2, count 65,536); a flip or
// palette load still pending is written at once. Does nothing when not installed. Remove the
// timer before returning to text mode and before the program ends.
void mx_vsync_remove(void);

// Sets the routine called once per retrace from the interrupt (null: none), after the pending
// flip and palette block have been applied. It runs with interrupts enabled on a private
// 256-byte stack, may post one palette load per call and must never flip or change the start
// address. Takes effect at the next interrupt.
void mx_vsync_set_user_handler(void (*routine)(void));

// The interrupt 08h handler while the timer is installed. Not called by programs.
void vsync_interrupt_handler(void);

#ifdef __cplusplus
}
#endif
