#include "platform/hw.h"
#include "platform/pit_load.h"
#include "platform/ports.h"
#include "vsync/mailbox.h"
#include "vsync/retrace_wait.h"
#include "vsync/vsync.h"

static bool flip_due(void) { return retraces_since_flip >= retraces_per_flip && vsync_requests.flip_pending == 1; }

// An interrupt that comes once the retrace has begun (held back by a long stretch with interrupts
// disabled, or an extra request) is too late for the start address: the CRTC has latched it
// already, while the panning would still reach the next frame, which would show halves of two
// requests. Such a flip waits for the next interrupt.
static bool retrace_in_progress(void) { return (hw_in8(kInputStatus1) & kVerticalRetrace) != 0; }

// 1 while a due flip waits for the next interrupt; held back once, it goes at that one, late or
// not. The timer keeps the period of the mode it was installed in: in a mode whose frame is
// shorter by about the lead, every interrupt comes inside the retrace, and a flip waiting for
// one that does not would wait for ever, and the program's next flip with it. (A byte toggled
// in place: the tiny-model programs have no room to spare.)
static uint8_t flip_held_back;

// Runs on the private stack: interrupts on only while the user routine runs.
static void run_user_routine(void) {
  hw_enable_interrupts();
  user_handler();
  hw_disable_interrupts();
}

// Interrupt 08h while installed, entered with interrupts disabled about 100 ticks before the
// vertical retrace. The platform's entry has saved the registers and made the data addressable.
void vsync_interrupt_handler(void) {
  retrace_count = retrace_count + 1;
  if (retraces_since_flip < retraces_per_flip) ++retraces_since_flip;  // never wraps: a late flip goes at once

  // The new start address goes in before the retrace; the CRTC latches it when the retrace begins.
  bool flip = flip_due();
  if (flip && retrace_in_progress()) {
    flip_held_back ^= 1;
    flip = flip_held_back == 0;
  }
  if (flip) mailbox_write_start_address();

  // Hold the timer, find the retrace start, and restart the timer from there.
  pit_load_channel0(0xFFFF);
  TimerStopwatch w = {0xFFFF, 0};
  uint32_t limit = ticks_per_retrace + ticks_per_retrace / 2u;  // a frame and a half: the display is broken
  uint16_t frame_ticks = ticks_per_retrace;
  if (!wait_retrace_bit(1, &w, limit)) {
    retrace_timeouts = static_cast<uint16_t>(retrace_timeouts + 1);
    // This interrupt came that much later than a frame: count it, so the system clock keeps time.
    uint32_t longer = ticks_per_retrace + (w.elapsed > kRetraceLead ? w.elapsed - kRetraceLead : 0);
    frame_ticks = static_cast<uint16_t>(longer > 0xFFFF ? 0xFFFF : longer);
  }
  pit_load_channel0(timer_count);

  // Panning is taken at the start of the next frame, so it may follow once the retrace has begun.
  // The retrace-bit reads above left the attribute flip-flop at the index.
  if (flip) {
    retraces_since_flip = 0;
    flip_held_back = 0;
    mailbox_write_panning();
  }

  mailbox_write_palette();  // before the user routine: the slot is free for its own post
  if (vsync_fade_routine != nullptr) vsync_fade_routine();  // in the retrace, as the palette block
  if (vsync_sound_routine != nullptr) vsync_sound_routine();

  if (user_handler != nullptr && in_user_handler == 0) {
    in_user_handler = 1;
    hw_call_on_stack(run_user_routine, handler_stack.bytes + sizeof handler_stack.bytes, handler_stack.saved);
    in_user_handler = 0;
  }

  // The previous handler gets one call per 65,536 ticks of frame time: its own rate.
  uint16_t before = tick_accumulator;
  tick_accumulator = static_cast<uint16_t>(before + frame_ticks);
  if (tick_accumulator < before) {
    hw_chain_interrupt(previous_timer_handler);
  } else {
    hw_out8(kPicCommand, kPicEndOfInterrupt);
  }
}
