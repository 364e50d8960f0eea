// 8254 programmable interval timer. The counter logic works on clock edges and is independent
// of the port decoding and of virtual time, so it can be tested clock by clock.
#pragma once

#include <cstdint>

#include "platform/sim/clock.h"

namespace sim {

constexpr uint64_t kNever = ~0ULL;

// One counter of the 8254. "edge" is the number of input-clock edges seen so far; a port access
// falls between edge e and e + 1. A new count is loaded at the edge after its last byte.
//
// The GATE input: in modes 0, 2, 3 and 4 the counter counts only while it is high, and in modes 2
// and 3 a low GATE holds OUT high; a rising edge starts the count again in modes 1, 2, 3 and 5
// (in 1 and 5 it is the trigger without which nothing counts). Channels 0 and 1 have GATE tied
// high; channel 2's is bit 0 of port 61h.
class PitCounter {
 public:
  void reset();

  void write_control(uint8_t access, uint8_t mode, uint64_t edge);  // access 1 = low, 2 = high, 3 = low then high
  void latch(uint64_t edge);                                        // counter latch command
  void write_data(uint8_t byte, uint64_t edge);
  uint8_t read_data(uint64_t edge);
  void set_gate(bool high, uint64_t edge);

  uint16_t count_at(uint64_t edge) const;       // the counting element as a latch would hold it
  uint64_t next_rise_after(uint64_t edge) const;  // next rising edge of OUT strictly after edge, or kNever
  bool out_at(uint64_t edge) const;              // OUT from edge to edge + 1
  uint64_t high_edges(uint64_t from, uint64_t to) const;  // edges of [from, to) with OUT high
  uint64_t rises_until(uint64_t edge) const;     // rising edges of OUT at or before edge, in the present counting

  uint8_t mode() const { return mode_; }
  uint8_t access() const { return access_; }
  uint32_t reload() const { return reload_; }   // 1 .. 65,536
  bool counting() const { return counting_; }
  bool gate() const { return gate_; }

 private:
  struct Segment {
    uint64_t start = 0;    // edge at which the counter holds `reload`
    uint32_t reload = 65536;
  };
  const Segment& segment_at(uint64_t edge) const;
  uint16_t value_in(const Segment& s, uint64_t edge) const;
  bool out_in(const Segment& s, uint64_t edge) const;
  uint64_t high_in(const Segment& s, uint64_t k) const;  // edges of OUT high among the segment's first k
  bool idle_out() const;                                 // OUT while not counting
  void load(uint32_t count, uint64_t edge);
  void start_counting(uint32_t from, uint64_t edge);

  uint8_t mode_ = 3;
  uint8_t access_ = 3;
  uint32_t reload_ = 65536;
  bool counting_ = false;  // the counting element moves (a count loaded, GATE letting it)
  bool loaded_ = false;    // a count has been written since the control word
  bool gate_ = true;
  bool done_ = false;      // a one-shot mode reached its terminal count before GATE held it
  Segment seg_;            // the counting in force
  Segment next_seg_;       // a count written while counting in modes 2 and 3 takes over at the next reload
  bool has_next_ = false;
  uint16_t held_ = 0;      // value shown while stopped

  bool write_high_next_ = false;
  uint8_t write_low_ = 0;
  bool latched_ = false;
  uint16_t latch_value_ = 0;
  bool read_high_next_ = false;
};

// The timer chip as the machine sees it: three channels on ports 40h-42h with the control port
// 43h, clocked at 1,193,182 Hz. Channel 0 raises IRQ 0; channel 1 (memory refresh) toggles bit
// 4 of port 61h; channel 2 drives the speaker, its GATE bit 0 of port 61h.
class Pit {
 public:
  void reset();
  void write(uint16_t port, uint8_t value, Time now);
  uint8_t read(uint16_t port, Time now);
  void set_gate2(bool high, Time now) { ch_[2].set_gate(high, edges_at(now, kPitHz)); }

  Time next_irq_time(Time now) const;  // time of the next rising edge of channel 0's output after now
  uint16_t count_now(Time now) const { return ch_[0].count_at(edges_at(now, kPitHz)); }
  const PitCounter& channel0() const { return ch_[0]; }
  const PitCounter& channel(int n) const { return ch_[n]; }
  bool refresh_toggle(Time now) const { return ch_[1].rises_until(edges_at(now, kPitHz)) & 1; }
  bool out2(Time now) const { return ch_[2].out_at(edges_at(now, kPitHz)); }

 private:
  PitCounter ch_[3];
};

}  // namespace sim
