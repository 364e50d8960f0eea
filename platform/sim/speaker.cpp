#include "platform/sim/speaker.h"

#include <algorithm>

namespace sim {

namespace {
// The high-pass's pole: a time constant of about 23 ms, below any tone a program plays.
constexpr double kCoupling = 0.999;
constexpr double kAmplitude = 24000;  // a full swing of the cone, in 16-bit steps
}  // namespace

void Speaker::reset() { *this = Speaker(); }

void Speaker::listen(bool on, Time now) {
  if (on == listening_) return;
  listening_ = on;
  if (!on) return;
  // From the sample that begins next: nothing before it is made.
  const uint64_t e = edges_at(now, kPitHz);
  next_sample_ = static_cast<uint64_t>((static_cast<unsigned __int128>(e) * kSampleRate + kPitHz - 1) / kPitHz);
  done_edge_ = sample_edge(next_sample_);
  high_ = 0;
  waiting_.clear();
}

void Speaker::emit(double level) {
  // y[n] = x[n] - x[n-1] + R y[n-1]: what a cone held out gives back.
  out_ = level - in_ + kCoupling * out_;
  in_ = level;
  const double v = std::clamp(out_ * kAmplitude, -32767.0, 32767.0);
  if (waiting_.size() >= kMostWaiting) {
    waiting_.erase(waiting_.begin(), waiting_.begin() + kSampleRate / 10);
    dropped_ += kSampleRate / 10;
  }
  waiting_.push_back(static_cast<int16_t>(v < 0 ? v - 0.5 : v + 0.5));
}

void Speaker::render_until(Time now, const PitCounter& channel2) {
  if (!listening_) return;
  const uint64_t until = edges_at(now, kPitHz);
  const bool data = (control_ & 0x02) != 0;
  while (done_edge_ < until) {
    const uint64_t start = sample_edge(next_sample_);
    const uint64_t end = sample_edge(next_sample_ + 1);
    const uint64_t to = std::min(end, until);
    if (data) high_ += channel2.high_edges(done_edge_, to);
    done_edge_ = to;
    if (to < end) break;
    emit(end > start ? static_cast<double>(high_) / static_cast<double>(end - start) : 0.0);
    ++next_sample_;
    high_ = 0;
  }
}

void Speaker::taken(size_t n) { waiting_.erase(waiting_.begin(), waiting_.begin() + std::min(n, waiting_.size())); }

}  // namespace sim
