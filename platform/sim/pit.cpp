#include "platform/sim/pit.h"

#include "platform/ports.h"

namespace sim {

void PitCounter::reset() { *this = PitCounter(); }

void PitCounter::write_control(uint8_t access, uint8_t mode, uint64_t edge) {
  // A control word stops the counter until a new count is complete and resets both flip-flops.
  held_ = count_at(edge);
  access_ = access;
  mode_ = mode > 5 ? mode - 4 : mode;  // modes 6 and 7 are aliases of 2 and 3
  counting_ = false;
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

void PitCounter::load(uint32_t count, uint64_t edge) {
  uint32_t n = count == 0 ? 65536u : count;
  bool periodic = mode_ == 2 || mode_ == 3;
  if (counting_ && periodic) {
    // Rate generator and square wave: the new count takes effect at the next reload.
    uint64_t r = next_rise_after(edge);
    next_seg_ = Segment{r, n};
    has_next_ = true;
  } else {
    seg_ = Segment{edge + 1, n};
    has_next_ = false;
    counting_ = mode_ != 1 && mode_ != 5;  // gate-triggered modes wait for a gate edge that never comes
  }
  reload_ = n;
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
    case 0: {
      uint64_t r = s.start + s.reload;
      return r > edge ? r : kNever;
    }
    case 4: {
      uint64_t r = s.start + s.reload + 1;
      return r > edge ? r : kNever;
    }
    default:
      return kNever;
  }
}

void Pit::reset() {
  ch0_.reset();
  // The BIOS leaves channel 0 in mode 3 with count 0 (65,536): 18.2 interrupts a second.
  ch0_.write_control(3, 3, 0);
  ch0_.write_data(0, 0);
  ch0_.write_data(0, 0);
}

void Pit::write(uint16_t port, uint8_t value, Time now) {
  uint64_t e = edges_at(now, kPitHz);
  if (port == kPitCommand) {
    uint8_t channel = value >> 6;
    uint8_t access = (value >> 4) & 3;
    if (channel != 0) return;  // channels 1 and 2 (refresh, speaker) are not modelled
    if (access == 0) {
      ch0_.latch(e);
    } else {
      ch0_.write_control(access, (value >> 1) & 7, e);
    }
  } else if (port == kPitChannel0) {
    ch0_.write_data(value, e);
  }
}

uint8_t Pit::read(uint16_t port, Time now) {
  if (port == kPitChannel0) return ch0_.read_data(edges_at(now, kPitHz));
  return 0xFF;
}

Time Pit::next_irq_time(Time now) const {
  uint64_t r = ch0_.next_rise_after(edges_at(now, kPitHz));
  return r == kNever ? kNever : edge_time(r, kPitHz);
}

}  // namespace sim
