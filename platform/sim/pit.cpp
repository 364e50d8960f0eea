#include "platform/sim/pit.h"

#include <algorithm>

#include "platform/ports.h"

namespace sim {

void PitCounter::reset() { *this = PitCounter(); }

void PitCounter::write_control(uint8_t access, uint8_t mode, uint64_t edge) {
  // A control word stops the counter until a new count is complete and resets both flip-flops.
  held_ = count_at(edge);
  access_ = access;
  mode_ = mode > 5 ? mode - 4 : mode;  // modes 6 and 7 are aliases of 2 and 3
  counting_ = false;
  loaded_ = false;
  done_ = false;
  has_next_ = false;
  write_high_next_ = false;
  read_high_next_ = false;
  latched_ = false;
}

void PitCounter::latch(uint64_t edge) {
  if (latched_) return;  // a second latch before the first was read is ignored
  latched_ = true;
  latch_value_ = count_at(edge);
  read_high_next_ = false;
}

void PitCounter::start_counting(uint32_t from, uint64_t edge) {
  seg_ = Segment{edge, from};
  has_next_ = false;
  counting_ = true;
}

void PitCounter::load(uint32_t count, uint64_t edge) {
  uint32_t n = count == 0 ? 65536u : count;
  bool periodic = mode_ == 2 || mode_ == 3;
  reload_ = n;
  if (counting_ && periodic) {
    // Rate generator and square wave: the new count takes effect at the next reload.
    uint64_t r = next_rise_after(edge);
    next_seg_ = Segment{r, n};
    has_next_ = true;
    return;
  }
  loaded_ = true;
  done_ = false;
  if (mode_ == 1 || mode_ == 5 || !gate_) {
    // Modes 1 and 5 wait for a rising GATE; the others hold the count while GATE is low.
    counting_ = false;
    held_ = static_cast<uint16_t>(n);
    return;
  }
  start_counting(n, edge + 1);
}

void PitCounter::write_data(uint8_t byte, uint64_t edge) {
  switch (access_) {
    case 1: load(byte, edge); break;
    case 2: load(static_cast<uint32_t>(byte) << 8, edge); break;
    default:
      if (!write_high_next_) {
        write_low_ = byte;
        write_high_next_ = true;
        if (mode_ == 0) counting_ = false;  // mode 0 stops on the first byte
      } else {
        write_high_next_ = false;
        load(write_low_ | static_cast<uint32_t>(byte) << 8, edge);
      }
      break;
  }
}

uint8_t PitCounter::read_data(uint64_t edge) {
  uint16_t v = latched_ ? latch_value_ : count_at(edge);
  uint8_t out;
  bool done;
  switch (access_) {
    case 1: out = v & 0xFF; done = true; break;
    case 2: out = v >> 8; done = true; break;
    default:
      out = read_high_next_ ? (v >> 8) : (v & 0xFF);
      done = read_high_next_;
      read_high_next_ = !read_high_next_;
      break;
  }
  if (done) latched_ = false;
  return out;
}

void PitCounter::set_gate(bool high, uint64_t edge) {
  if (high == gate_) return;
  gate_ = high;
  if (!high) {
    // Modes 0, 2, 3 and 4 hold the count where it is; a one-shot that has run out stays so.
    if (counting_ && mode_ != 1 && mode_ != 5) {
      const Segment& s = segment_at(edge);
      if (mode_ == 0) done_ = done_ || out_at(edge);
      if (mode_ == 4) done_ = done_ || edge > s.start + s.reload;
      held_ = count_at(edge);
      counting_ = false;
    }
    return;
  }
  if (!loaded_) return;
  switch (mode_) {
    case 0:
    case 4:
      if (!counting_) start_counting(held_ == 0 ? 65536u : held_, edge);  // on from the held count
      break;
    default:  // 1, 5: the trigger; 2, 3: the count starts again from the top
      done_ = false;
      start_counting(reload_, edge + 1);
      break;
  }
}

const PitCounter::Segment& PitCounter::segment_at(uint64_t edge) const {
  return (has_next_ && edge >= next_seg_.start) ? next_seg_ : seg_;
}

uint16_t PitCounter::value_in(const Segment& s, uint64_t edge) const {
  uint64_t k = edge - s.start;
  uint32_t n = s.reload;
  switch (mode_) {
    case 2:
      return static_cast<uint16_t>(n - k % n);  // n, n-1, ..., 1, n, ...; 65,536 reads as 0
    case 3: {
      uint32_t half = (n + 1) / 2;
      uint32_t even = n & ~1u;
      return static_cast<uint16_t>(even - 2 * (k % half));  // steps of two, twice per period
    }
    default:
      return static_cast<uint16_t>(n - k);  // one-shot modes keep counting down through 0
  }
}

uint16_t PitCounter::count_at(uint64_t edge) const {
  if (!counting_) return held_;
  const Segment& s = segment_at(edge);
  if (edge < s.start) return held_;
  return value_in(s, edge);
}

// After a control word OUT is low in mode 0 and high in the others; a stopped mode 0 keeps
// it high once it has run out; in modes 2 and 3 a low GATE holds it high.
bool PitCounter::idle_out() const { return mode_ != 0 || (loaded_ && done_); }

bool PitCounter::out_in(const Segment& s, uint64_t edge) const {
  const uint64_t k = edge - s.start;
  const uint32_t n = s.reload;
  switch (mode_) {
    case 0:
    case 1: return done_ || k >= n;                 // low until the count runs out
    case 2: return k % n != n - 1;                  // low for the one clock of count 1
    case 3: return k % n < (n + 1) / 2;             // the first half (the longer one, for odd n) high
    default: return done_ || k != n;                // 4, 5: low for the one clock of count 0
  }
}

uint64_t PitCounter::high_in(const Segment& s, uint64_t k) const {
  const uint32_t n = s.reload;
  switch (mode_) {
    case 0:
    case 1: return done_ ? k : (k > n ? k - n : 0);
    case 2: return k / n * (n - 1) + std::min<uint64_t>(k % n, n - 1);
    case 3: {
      const uint32_t half = (n + 1) / 2;
      return k / n * half + std::min<uint64_t>(k % n, half);
    }
    default: return done_ ? k : (k > n ? k - 1 : k);
  }
}

bool PitCounter::out_at(uint64_t edge) const {
  if (!counting_) return idle_out();
  const Segment& s = segment_at(edge);
  if (edge < s.start) return idle_out();
  return out_in(s, edge);
}

uint64_t PitCounter::high_edges(uint64_t from, uint64_t to) const {
  if (to <= from) return 0;
  if (!counting_) return idle_out() ? to - from : 0;
  uint64_t high = 0;
  // Before the count was loaded: OUT as the control word left it.
  if (from < seg_.start) {
    const uint64_t end = std::min(to, seg_.start);
    if (idle_out()) high += end - from;
    from = end;
    if (from >= to) return high;
  }
  const uint64_t seg_end = has_next_ ? next_seg_.start : kNever;
  if (from < seg_end) {
    const uint64_t end = std::min(to, seg_end);
    high += high_in(seg_, end - seg_.start) - high_in(seg_, from - seg_.start);
    from = end;
  }
  if (from < to) high += high_in(next_seg_, to - next_seg_.start) - high_in(next_seg_, from - next_seg_.start);
  return high;
}

uint64_t PitCounter::rises_until(uint64_t edge) const {
  if (!counting_ || (mode_ != 2 && mode_ != 3)) return 0;
  const Segment& s = segment_at(edge);
  return edge < s.start ? 0 : (edge - s.start) / s.reload;
}

uint64_t PitCounter::next_rise_after(uint64_t edge) const {
  if (!counting_) return kNever;
  const Segment& s = segment_at(edge);
  switch (mode_) {
    case 2:
    case 3: {
      // OUT rises at every reload, one period after the load; a pending count's switch edge is
      // itself a reload of the count in force, so the periodic formula covers it.
      uint64_t periods = edge < s.start ? 1 : (edge - s.start) / s.reload + 1;
      return s.start + periods * s.reload;
    }
    case 0:
    case 1: {
      uint64_t r = s.start + s.reload;
      return !done_ && r > edge ? r : kNever;
    }
    default: {  // 4, 5
      uint64_t r = s.start + s.reload + 1;
      return !done_ && r > edge ? r : kNever;
    }
  }
}

void Pit::reset() {
  for (PitCounter& c : ch_) c.reset();
  // The BIOS leaves channel 0 in mode 3 with count 0 (65,536): 18.2 interrupts a second, and
  // channel 1 in mode 2 with count 18, a memory refresh every 15 us. Channel 2's GATE is low
  // (port 61h at 0): the speaker is silent until a program sounds it.
  ch_[0].write_control(3, 3, 0);
  ch_[0].write_data(0, 0);
  ch_[0].write_data(0, 0);
  ch_[1].write_control(1, 2, 0);
  ch_[1].write_data(18, 0);
  ch_[2].set_gate(false, 0);
}

void Pit::write(uint16_t port, uint8_t value, Time now) {
  uint64_t e = edges_at(now, kPitHz);
  if (port == kPitCommand) {
    uint8_t channel = value >> 6;
    uint8_t access = (value >> 4) & 3;
    if (channel == 3) return;  // the read-back command is not modelled
    if (access == 0) {
      ch_[channel].latch(e);
    } else {
      ch_[channel].write_control(access, (value >> 1) & 7, e);
    }
  } else if (port >= kPitChannel0 && port <= kPitChannel2) {
    ch_[port - kPitChannel0].write_data(value, e);
  }
}

uint8_t Pit::read(uint16_t port, Time now) {
  if (port >= kPitChannel0 && port <= kPitChannel2) return ch_[port - kPitChannel0].read_data(edges_at(now, kPitHz));
  return 0xFF;
}

Time Pit::next_irq_time(Time now) const {
  uint64_t r = ch_[0].next_rise_after(edges_at(now, kPitHz));
  return r == kNever ? kNever : edge_time(r, kPitHz);
}

}  // namespace sim
