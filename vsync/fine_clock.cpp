// The fine clock. Time is kept in interval-timer ticks since the start (the timeline) and turned
// into microseconds at each reading.
//
// Without the retrace timer channel 0 runs in mode 2 with count 65,536 and the BIOS counts one
// tick at each of its interrupts: the BIOS tick count times 65,536 plus the ticks the channel has
// counted since is an exact count, modulo a day. A reading takes its difference from the one
// before and adds it to the timeline.
//
// The retrace timer reloads channel 0 twice in every interrupt, and the ticks counted until each
// reload are lost. Its reloads are tied to the retrace, though, and the display's frames are
// all alike: so while it is installed a reading is the time of a retrace seen by the
// measurement, plus that many frames as the mode's registers make them, plus the ticks channel 0
// has counted since this frame's reload at its retrace.
//
// At each reload of channel 0 outside the interrupt (the measurement, the installation, the
// removal: clock_hooks.h) the reading just before it carries the timeline over, so that no tick
// is lost or counted twice there.
#include "vsync/fine_clock.h"

#include "platform/hw.h"
#include "platform/pit_load.h"
#include "platform/ports.h"
#include "vsync/clock_hooks.h"
#include "vsync/retrace_wait.h"
#include "vsync/vsync.h"
#include "vsync/wide_divide.h"

FineClock fine_clock;

namespace {

constexpr uint32_t kPitHz = 1193182;
constexpr uint32_t kBiosTicksPerDay = 0x1800B0;  // where the BIOS's count wraps: midnight
constexpr uint64_t kTicksPerDay = static_cast<uint64_t>(kBiosTicksPerDay) << 16;
constexpr uint32_t kStandardCount = 65536;
// Ticks from the latch of a reading to a reload written right after it (the reading's other
// four port accesses, then the three of the reload, which starts on the tick after its last).
constexpr uint32_t kLatchToReload = 9;
// Ticks from the measurement's latch, just after it saw a retrace begin, to the retrace
// interrupt's reload of channel 0, just after it saw one begin: two port accesses more.
constexpr uint32_t kRetraceLatchToReload = 3;
// Ticks from the retrace interrupt to its reload of channel 0 when the retrace is under way as
// it comes: the interrupt's entry and nine port accesses.
constexpr uint32_t kInterruptToReload = 13;
// A reading that comes out below the last one by less than this is the same moment seen through
// a race (an emulator's timer interrupt a few ticks before its count runs out, so that a period
// was counted twice for a moment), not a day later: the timeline goes back by it, and the
// readings given out wait for it (they never go back).
constexpr uint64_t kBackwardsSlack = 4u * kStandardCount;

// The BIOS timeline: the reading's position in the day and the timeline's value there.
uint64_t bios_position;
uint64_t bios_time;

// The retrace timeline, while the retrace timer is installed.
int64_t installed_at;  // the timeline at the installation's reload (frame 0, before the first interrupt)
int64_t anchor;        // the timeline at the reload of the retrace the frames are counted from
uint32_t frames_before;  // frames from that retrace to the one the first interrupt waits for
int64_t first_reload;  // the timeline at the first interrupt's reload (frame 1)
int64_t retrace_seen_at;   // the measurement's retrace, in the timeline
bool retrace_seen = false;

// The display's frame as its registers make it: ticks of a frame (whole and 2^-32) and of the
// vertical retrace.
struct FramePeriod {
  uint32_t whole;
  uint32_t fraction;
  uint32_t retrace;
};
FramePeriod period;

uint8_t read_indexed(uint16_t index_port, uint8_t index) {
  hw_out8(index_port, index);
  return hw_in8(static_cast<uint16_t>(index_port + 1));
}

// Dot clock, character width, totals and retrace lines, as the adapter has them now; the index
// registers are left as they were.
FramePeriod frame_period_from_registers(void) {
  const uint8_t misc = hw_in8(kMiscOutputRead);
  const uint8_t seq_index = hw_in8(kSequencerIndex);
  const uint8_t clocking = read_indexed(kSequencerIndex, kSeqClockingMode);
  hw_out8(kSequencerIndex, seq_index);
  const uint8_t crtc_index = hw_in8(kCrtcIndex);
  const uint8_t h_total = read_indexed(kCrtcIndex, kCrtcHorizontalTotal);
  const uint8_t v_total = read_indexed(kCrtcIndex, kCrtcVerticalTotal);
  const uint8_t overflow = read_indexed(kCrtcIndex, kCrtcOverflow);
  const uint8_t retrace_start = read_indexed(kCrtcIndex, kCrtcVerticalRetraceStart);
  const uint8_t retrace_end = read_indexed(kCrtcIndex, kCrtcVerticalRetraceEnd);
  hw_out8(kCrtcIndex, crtc_index);

  uint32_t dot_hz = ((misc >> 2) & 3) == 1 ? 28322000u : 25175000u;
  if (clocking & 0x08) dot_hz /= 2;
  const uint32_t dots_per_line = (h_total + 5u) * ((clocking & 0x01) ? 8u : 9u);
  const uint32_t lines = (v_total | (overflow & 0x01) << 8 | (overflow >> 5 & 1) << 9) + 2u;
  const uint32_t start = retrace_start | (overflow >> 2 & 1) << 8 | (overflow >> 7 & 1) << 9;
  const uint32_t retrace_lines = (((retrace_end & 0x0F) - (start + 1)) & 0x0F) + 1;  // a 4-bit comparator

  FramePeriod p;
  uint32_t rest;
  p.whole = static_cast<uint32_t>(wide_divide(static_cast<uint64_t>(dots_per_line) * lines * kPitHz, dot_hz, &rest));
  p.fraction = static_cast<uint32_t>(wide_divide(static_cast<uint64_t>(rest) << 32, dot_hz, nullptr));
  p.retrace = static_cast<uint32_t>(wide_divide(static_cast<uint64_t>(dots_per_line) * retrace_lines * kPitHz, dot_hz, nullptr)) + 1;
  return p;
}

uint64_t frames_ticks(uint32_t frames) {
  return static_cast<uint64_t>(frames) * period.whole + (static_cast<uint64_t>(frames) * period.fraction >> 32);
}

// Whether IRQ 0 waits: an interrupt the channel has asked for and nobody has taken yet.
bool timer_request_waits(void) {
  hw_out8(kPicCommand, kPicReadRequests);
  return (hw_in8(kPicCommand) & kTimerRequest) != 0;
}

// Ticks channel 0 has counted since it last started a period of `n`, from its latched count; a
// period that ended without its interrupt taken yet (the channel starts a new one at once) is
// counted in, told from one about to end by the count: just after the restart it is high.
uint32_t ticks_in_period(uint16_t count, uint32_t n, bool request_waits) {
  const uint32_t value = count == 0 ? 65536u : count;
  uint32_t since = value <= n ? n - value : 0;
  if (request_waits && since < n / 2) since += n;
  return since;
}

// The BIOS timeline now, interrupts disabled.
uint64_t read_bios_timeline(uint16_t* latched) {
  const uint16_t count = latch_timer_count();
  const bool waits = timer_request_waits();
  const uint32_t bios_ticks = hw_bios_timer_ticks() % kBiosTicksPerDay;
  if (latched != nullptr) *latched = count;
  uint64_t position = (static_cast<uint64_t>(bios_ticks) << 16) + ticks_in_period(count, kStandardCount, waits);
  if (position >= kTicksPerDay) position -= kTicksPerDay;
  uint64_t step = position >= bios_position ? position - bios_position : position + kTicksPerDay - bios_position;
  bios_position = position;
  if (step > kTicksPerDay - kBackwardsSlack) {
    const uint64_t back = kTicksPerDay - step;
    bios_time = bios_time > back ? bios_time - back : 0;
  } else {
    bios_time += step;
  }
  return bios_time;
}

// The retrace timeline now, interrupts disabled.
int64_t read_retrace_timeline(void) {
  const uint32_t frame = retrace_count;
  const uint16_t count = latch_timer_count();
  const bool waits = timer_request_waits();
  const uint32_t since = ticks_in_period(count, timer_count, waits);
  if (frame == 0) return installed_at + since;
  if (frame == 1) return first_reload + since;
  return anchor + static_cast<int64_t>(frames_ticks(frames_before + frame - 1)) + since;
}

int64_t read_timeline(void) {
  return fine_clock.by_retraces ? read_retrace_timeline() : static_cast<int64_t>(read_bios_timeline(nullptr));
}

// The BIOS timeline from a reload of channel 0 with count 0, at the timeline value `at`: its
// period starts at the reload, with the BIOS's count as it will be once a waiting request is taken.
void follow_bios_from_reload(int64_t at) {
  const uint32_t bios_ticks = (hw_bios_timer_ticks() + (timer_request_waits() ? 1u : 0u)) % kBiosTicksPerDay;
  bios_position = static_cast<uint64_t>(bios_ticks) << 16;
  bios_time = at > 0 ? static_cast<uint64_t>(at) : 0;
  fine_clock.by_retraces = 0;
  retrace_seen = false;  // the display's phase is measured anew after this
}

// The retrace timeline from a reload with the retrace timer's count at the timeline value `at`.
void follow_retraces_from_reload(int64_t at) {
  period = frame_period_from_registers();
  fine_clock.frame_ticks = period.whole;
  fine_clock.frame_fraction = period.fraction;
  installed_at = at;
  if (retrace_seen && period.whole != 0) {
    // The first interrupt comes timer_count ticks after the reload and waits for the retrace
    // that begins after it, or takes the one under way: the first retrace after the measured
    // one to begin no more than a retrace's length before the interrupt.
    const int64_t first_interrupt = at + timer_count;
    const int64_t after_seen = first_interrupt - retrace_seen_at - static_cast<int64_t>(period.retrace);
    uint32_t frames = 0;
    while (static_cast<int64_t>(frames_ticks(frames)) < after_seen) ++frames;
    frames_before = frames;
    anchor = retrace_seen_at + kRetraceLatchToReload;
    const int64_t retrace = retrace_seen_at + static_cast<int64_t>(frames_ticks(frames));
    // One under way: the interrupt reloads the channel as soon as it comes, not at its start.
    first_reload = retrace < first_interrupt ? first_interrupt + kInterruptToReload : retrace + kRetraceLatchToReload;
  } else {
    // No retrace measured with the clock running: the first interrupt's is taken to begin as
    // it comes.
    frames_before = 0;
    anchor = first_reload = at + timer_count + kRetraceLatchToReload;
  }
  retrace_seen = false;
  fine_clock.by_retraces = 1;
}

// vsync_clock_reload: the reading just before the reload carries the timeline over it. With
// interrupts enabled (the measurement) a timer interrupt may come between the two: the BIOS's
// count is read again after the reload, so that only the interrupt's few microseconds are lost.
void clock_reload(uint16_t count) {
  uint16_t latched = 0;
  const bool by_retraces = fine_clock.by_retraces;
  const int64_t before = by_retraces ? read_retrace_timeline() : static_cast<int64_t>(read_bios_timeline(&latched));
  pit_load_channel0(count);
  const int64_t at = before + kLatchToReload;
  if (count == 0) {
    follow_bios_from_reload(at);
    return;
  }
  // The installation, just after its measurement: the retrace it saw begin, a frame or two ago,
  // put in the timeline by its latched count (the count falls, modulo 65,536).
  if (!by_retraces) {
    retrace_seen_at = before - static_cast<uint16_t>(vsync_retrace_seen_count - latched);
    retrace_seen = true;
  }
  follow_retraces_from_reload(at);
}

// A reading: the timeline now, never below the last reading.
uint64_t reading(void) {
  if (!fine_clock.started) mx_clock_start();
  hw_disable_interrupts();
  const int64_t now = read_timeline();
  hw_enable_interrupts();
  if (now > 0 && static_cast<uint64_t>(now) > fine_clock.ticks) fine_clock.ticks = static_cast<uint64_t>(now);
  return fine_clock.ticks;
}

// Microseconds of `ticks`: ticks * 10^6 / 1,193,182, reduced by their common factor 2.
uint64_t microseconds(uint64_t ticks) { return wide_scale(ticks, 500000u, kPitHz / 2); }

}  // namespace

void mx_clock_start(void) {
  hw_disable_interrupts();
  vsync_clock_reload = clock_reload;
  retrace_seen = false;
  fine_clock.started = 1;
  fine_clock.ticks = 0;
  if (vsync_installed == 1) {
    // Started in the middle of the retrace timer's run: 0 is now.
    fine_clock.by_retraces = 1;
    period = frame_period_from_registers();
    fine_clock.frame_ticks = period.whole;
    fine_clock.frame_fraction = period.fraction;
    frames_before = 0;
    installed_at = anchor = first_reload = 0;
    const int64_t now = read_retrace_timeline();
    if (retrace_count == 0) {
      // Before the first interrupt: its retrace is taken to begin as it comes.
      installed_at = -now;
      anchor = first_reload = installed_at + timer_count + kRetraceLatchToReload;
    } else {
      // frames_ticks(retrace_count - 1) + since from the anchor, 0 now; frame 1 as any other.
      anchor = -now;
      first_reload = anchor;
    }
  } else {
    pit_load_channel0(0);
    follow_bios_from_reload(0);
  }
  hw_enable_interrupts();
}

uint32_t mx_clock_us(void) { return static_cast<uint32_t>(microseconds(reading())); }

uint32_t mx_clock_ms(void) { return static_cast<uint32_t>(wide_divide(microseconds(reading()), 1000u, nullptr)); }
