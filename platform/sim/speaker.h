// The PC speaker: a cone driven by channel 2 of the timer through bit 1 of port 61h (the speaker
// data bit, ANDed with the channel's OUT), as a waveform at virtual time. Port 61h's low bits are
// kept here: bit 0 is channel 2's GATE, bit 1 the data bit.
//
// The waveform is sampled at kSampleRate: each sample is the share of its time the cone was
// pushed out (counted in timer ticks, so a tone between two samples is not lost), through a
// first-order high-pass as the speaker's coupling makes it (a cone held out relaxes, and a
// silent speaker gives 0), as signed 16-bit values. Samples are made only while a front end
// listens; they wait for it in order, from sample 0 at power-on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sim/clock.h"
#include "platform/sim/pit.h"

namespace sim {

class Speaker {
 public:
  static constexpr uint32_t kSampleRate = 44100;
  static constexpr size_t kMostWaiting = 2 * kSampleRate;  // older samples are dropped beyond these

  void reset();

  // Port 61h's bits 0 to 3 as the program wrote them (bit 0 GATE 2, bit 1 the speaker data).
  uint8_t control() const { return control_; }
  // Before a change of port 61h or of channel 2: the waveform so far, with what was in force.
  void render_until(Time now, const PitCounter& channel2);
  void write_control(uint8_t value) { control_ = value & 0x0F; }

  // Whether a front end takes the samples (they are made only then). Turned on at `now`, the
  // samples start there; the ones before are silence, never made.
  void listen(bool on, Time now);
  bool listening() const { return listening_; }
  // The samples made and not taken yet, the first of them number first_waiting() (sample n
  // covers n / kSampleRate to (n + 1) / kSampleRate seconds of virtual time).
  std::vector<int16_t>& waiting() { return waiting_; }
  uint64_t first_waiting() const { return next_sample_ - waiting_.size(); }
  // Takes the first n waiting samples (the front end's, from waiting()).
  void taken(size_t n);
  uint64_t dropped() const { return dropped_; }

  // The timer tick at which sample n starts.
  static uint64_t sample_edge(uint64_t n) {
    return static_cast<uint64_t>((static_cast<unsigned __int128>(n) * kPitHz) / kSampleRate);
  }

 private:
  void emit(double level);

  uint8_t control_ = 0;
  bool listening_ = false;
  uint64_t next_sample_ = 0;  // the sample being made
  uint64_t done_edge_ = 0;    // the tick up to which it has been counted
  uint64_t high_ = 0;         // ticks of it with the cone out
  double in_ = 0, out_ = 0;   // the high-pass: its last input and output
  std::vector<int16_t> waiting_;
  uint64_t dropped_ = 0;
};

}  // namespace sim
