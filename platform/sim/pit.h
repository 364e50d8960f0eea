// 8254 programmable interval timer. The counter logic works on clock edges and is independent
// of the port decoding and of virtual time, so it can be tested clock by clock.
#pragma once

#include <cstdint>

#include "platform/sim/clock.h"

namespace sim {

constexpr uint64_t kNever = ~0ULL;

// One counter of the 8254. "edge" is the number of input-clock edges seen so far; a port access
// falls between edge e and e + 1. A new count is loaded at the edge after its last byte.
class PitCounter {
 public:
  void reset();

  void write_control(uint8_t access, uint8_t mode, uint64_t edge);  // access 1 = low, 2 = high, 3 = low then high
  void latch(uint64_t edge);                                        // counter latch command
  void write_data(uint8_t byte, uint64_t edge);
  uint8_t read_data(uint64_t edge);

  uint16_t count_at(uint64_t edge) const;       // the counting element as a latch would hold it
  uint64_t next_rise_after(uint64_t edge) const;  // next rising edge of OUT strictly after edge, or kNever

  uint8_t mode() const { return mode_; }
  uint8_t access() const { return access_; }
  uint32_t reload() const { return reload_; }   // 1 .. 65,536
  bool counting() const { return counting_; }

 private:
  struct Segment {
    uint64_t start = 0;    // edge at which the counter holds `reload`
    uint32_t reload = 65536;
  };
  const Segment& segment_at(uint64_t edge) const;
  uint16_t value_in(const Segment& s, uint64_t edge) const;
  void load(uint32_t count, uint64_t edge);

  uint8_t mode_ = 3;
  uint8_t access_ = 3;
  uint32_t reload_ = 65536;
  bool counting_ = false;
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

// The timer chip as the machine sees it: channel 0 on ports 40h and 43h, clocked at 1,193,182 Hz.
class Pit {
 public:
  void reset();
  void write(uint16_t port, uint8_t value, Time now);
  uint8_t read(uint16_t port, Time now);

  Time next_irq_time(Time now) const;  // time of the next rising edge of channel 0's output after now
  uint16_t count_now(Time now) const { return ch0_.count_at(edges_at(now, kPitHz)); }
  const PitCounter& channel0() const { return ch0_; }

 private:
  PitCounter ch0_;
};

}  // namespace sim
